# Shared by the scripts: where things are and how a build tree is configured.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
# Lets ccache reuse objects between checkouts of the tree in different folders.
export CCACHE_BASEDIR="$root"

# configure DIR [cmake args...]: configure a Ninja build tree once, with ccache when present.
configure() {
  local dir=$1
  shift
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "$@" >"$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log"
    return 1
  }
}
