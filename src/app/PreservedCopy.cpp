#include "PreservedCopy.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <string>
#include <system_error>

#include "ConfigError.h"

namespace corvantis {

namespace {

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

bool nameTaken(const std::filesystem::path& path) {
    std::error_code ignored;
    // A dangling link still holds the name.
    return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

std::filesystem::path freeCopyName(const std::filesystem::path& folder, std::int64_t seconds) {
    const std::string stem = "profiles-unreadable-" + std::to_string(seconds);
    auto candidate = folder / (stem + ".json");
    for (int suffix = 2; nameTaken(candidate); ++suffix) {
        candidate = folder / (stem + "-" + std::to_string(suffix) + ".json");
    }
    return candidate;
}

QByteArray readAll(const std::filesystem::path& file) {
    QFile source(qtPath(file));
    if (!source.open(QIODevice::ReadOnly)) {
        throw FileError("Could not read " + file.filename().string() + ": " +
                        source.errorString().toStdString());
    }
    QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        throw FileError("Could not read " + file.filename().string() + ": " +
                        source.errorString().toStdString());
    }
    return bytes;
}

void writeDurably(const std::filesystem::path& file, const QByteArray& bytes) {
    QSaveFile copy(qtPath(file));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit()) {
        throw FileError("Could not write " + file.filename().string() + ": " +
                        copy.errorString().toStdString());
    }
}

}  // namespace

std::filesystem::path preserveUnreadableCopy(const std::filesystem::path& original,
                                             std::int64_t secondsSinceEpoch) {
    const QByteArray bytes = readAll(original);
    const auto copy = freeCopyName(original.parent_path(), secondsSinceEpoch);
    writeDurably(copy, bytes);
    return copy;
}

}  // namespace corvantis
