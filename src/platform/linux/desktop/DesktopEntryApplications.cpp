#include "desktop/DesktopEntryApplications.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>
#include <set>

#include "desktop/DesktopEntryFile.h"

namespace corvantis {
namespace {

// A desktop with more entries than this lists the first it finds.
constexpr std::size_t kMaxEntries = 4000;

QStringList defaultDataDirs() {
    QStringList dirs{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    dirs += system.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}
                             : system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return dirs;
}

// Regular files only (a link to one is fine), never larger than an entry can be.
std::optional<QByteArray> readEntry(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > DesktopEntryFile::maxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(DesktopEntryFile::maxBytes + 1);
}

}  // namespace

DesktopEntryApplications::DesktopEntryApplications(QStringList dataDirs, QObject* parent)
    : QObject(parent), dataDirs_(dataDirs.isEmpty() ? defaultDataDirs() : std::move(dataDirs)) {}

DesktopEntryApplications::~DesktopEntryApplications() = default;

std::vector<InstalledApplications::Entry> DesktopEntryApplications::read(const QStringList& dataDirs,
                                                                         const QString& language) {
    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (const QString& dir : dataDirs) {
        const QString root = dir + QStringLiteral("/applications");
        QDirIterator files(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext() && entries.size() < kMaxEntries) {
            const QString path = files.next();
            // An entry in a subfolder has the folder in its id: kde/org.kde.foo.desktop is kde-org.kde.foo.
            QString id = QDir(root).relativeFilePath(path);
            id.chop(static_cast<qsizetype>(sizeof(".desktop") - 1));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!seen.insert(id.toStdString()).second)
                continue;
            if (const auto bytes = readEntry(path))
                if (auto entry = DesktopEntryFile::parse(*bytes, id.toStdString(), language))
                    entries.push_back(std::move(*entry));
        }
    }
    // A collator of its own: the one localeAwareCompare keeps per thread outlives this thread.
    const QCollator collator{QLocale(language)};
    std::ranges::sort(entries, [&](const Entry& a, const Entry& b) {
        return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
    });
    return entries;
}

void DesktopEntryApplications::load(std::function<void()> loaded) {
    if (loading_)
        return;
    loading_ = true;
    reader_ = std::jthread([this, dirs = dataDirs_, language = QLocale::system().name(),
                            self = QPointer<DesktopEntryApplications>(this), loaded = std::move(loaded)] {
        auto entries = read(dirs, language);
        // Back on the main thread; the object joins this thread before it goes, so it is still there.
        QMetaObject::invokeMethod(
            this,
            [self, entries = std::move(entries), loaded]() mutable {
                if (!self)
                    return;
                self->entries_ = std::move(entries);
                if (loaded)
                    loaded();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace corvantis
