#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <thread>
#include <vector>

#include "InstalledApplications.h"

namespace corvantis {

// The installed applications from the desktop entries under each XDG data folder's applications/
// (the user's first: an entry there hides the system's of the same id), read on a thread of its own.
class DesktopEntryApplications : public QObject, public InstalledApplications {
    Q_OBJECT

  public:
    // `dataDirs`: the folders to look in, most important first; empty: XDG_DATA_HOME, XDG_DATA_DIRS.
    explicit DesktopEntryApplications(QStringList dataDirs = {}, QObject* parent = nullptr);
    ~DesktopEntryApplications() override;

    void load(std::function<void()> loaded) override;
    const std::vector<Entry>& entries() const override { return entries_; }

    // What load() reads, on the calling thread.
    static std::vector<Entry> read(const QStringList& dataDirs, const QString& language);

  private:
    QStringList dataDirs_;
    std::vector<Entry> entries_;
    std::jthread reader_;
    bool loading_ = false;
};

}  // namespace corvantis
