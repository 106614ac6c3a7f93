#!/usr/bin/env bash
# Builds the Debian package build/corvantis_<version>_<arch>.deb from the release build:
#
#   scripts/package.sh
#   sudo apt install ./build/corvantis_<version>_amd64.deb
#
# The program goes to /usr/bin, its input service and helper tools to /usr/libexec/corvantis, with the
# desktop entry, icon, AppStream file, man page, the service's systemd units, sysusers and tmpfiles
# entries, udev rule and uinput module list (packaging/debian holds the
# maintainer scripts and the control template). Depends comes from the binaries (dpkg-shlibdeps);
# the version is the one of the top CMakeLists.txt. Prints the package's path on its last line.
# Maintainer: DEBFULLNAME and DEBEMAIL, as for the other Debian tools.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
started=$SECONDS

bash "$root/scripts/build.sh" >/dev/null
build="$root/build/release"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || {
    echo "package: no project version in $build/CMakeCache.txt" >&2
    exit 1
}
arch=$(dpkg --print-architecture)
maintainer="${DEBFULLNAME:-Corvantis developers} <${DEBEMAIL:-developers@corvantis.org}>"
deb="$root/build/corvantis_${version}_${arch}.deb"
packaging="$root/packaging/debian"

stage=$(mktemp -d "$root/build/package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
tree="$stage/tree"

# --- Files -----------------------------------------------------------------------------------------

cmake --install "$build" --prefix "$tree/usr" --strip >/dev/null
mapfile -t binaries < <(find "$tree/usr/bin" "$tree/usr/libexec" -type f -perm -u+x | sort)
# The compiler's name and build notes are of no use in an installed program.
strip --remove-section=.comment --remove-section=.note "${binaries[@]}"
gzip -9n "$tree/usr/share/man/man1/corvantis.1"
docs="$tree/usr/share/doc/corvantis"
install -d "$docs"
install -m 644 "$packaging/copyright" "$docs/copyright"
# A native package's changelog, written from the version so that the version stays in one place.
{
    echo "corvantis ($version) unstable; urgency=medium"
    echo
    echo "  * Release $version."
    echo
    echo " -- $maintainer  $(date -R -d "$(sed -n 's/^set(CORVANTIS_RELEASE_DATE \(.*\))$/\1/p' "$root/CMakeLists.txt")")"
} | gzip -9n >"$docs/changelog.gz"
chmod -R u=rwX,go=rX "$tree"

# --- Control area ----------------------------------------------------------------------------------

# dpkg-shlibdeps wants a source package around the binaries it reads.
mkdir -p "$stage/debian" "$tree/DEBIAN"
printf 'Source: corvantis\n\nPackage: corvantis\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O "${binaries[@]}" | sed -n 's/^shlibs:Depends=//p')
[[ -n "$depends" ]] || {
    echo "package: dpkg-shlibdeps found no dependencies" >&2
    exit 1
}
# The sound server's client library is loaded at the first volume step (dlopen), so dpkg-shlibdeps
# cannot see it in the binaries.
depends="$depends, libpulse0"
# The keyboard layout's modifier roles are compiled from XKB's data files at run time; the input
# service's user comes from systemd-sysusers, its socket from systemd.
depends="$depends, xkb-data, systemd"
installed_size=$(du -sk --apparent-size "$tree/usr" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@MAINTAINER@|$maintainer|" \
    -e "s|@INSTALLED_SIZE@|$installed_size|" -e "s|@DEPENDS@|$depends|" \
    "$packaging/control.in" >"$tree/DEBIAN/control"
install -m 755 "$packaging/postinst" "$packaging/prerm" "$packaging/postrm" "$tree/DEBIAN/"
(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
chmod 644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb.partial" >/dev/null
# Only the newest package stays, so that "apt install ./build/corvantis_*_amd64.deb" names one file.
rm -f "$root"/build/corvantis_*.deb
mv "$deb.partial" "$deb"
echo "package: $(du -k "$deb" | cut -f1) KiB, installed $installed_size KiB, built in $((SECONDS - started)) s"
echo "$deb"
