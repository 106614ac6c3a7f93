#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "AppModel.h"
#include "FakeEventTap.h"
#include "FakeFilePanels.h"
#include "FakeInputSourceService.h"
#include "FakeLoginItemService.h"
#include "FakePermissions.h"
#include "FakePlatform.h"
#include "FakeToolRunner.h"
#include "FakeWorkspace.h"
#include "WindowFixture.h"
#include "shell/ContentView.h"

namespace corvantis::pagestest {

// The real main window on the fake platform, with the user's folders moved into a temporary one.
// The fakes stay reachable so a test can grant permissions, list sources or answer for the DDC tool
// before it builds the window with open().
class PagesFixture : public ::testing::Test {
  protected:
    PagesFixture() {
        corvantis::ensureApplication();
        qputenv("XDG_DATA_HOME", QByteArray(home_.filePath("data").toUtf8()));
        qputenv("XDG_CONFIG_HOME", QByteArray(home_.filePath("config").toUtf8()));
        auto bundle = makeFakePlatform();
        tap = static_cast<FakeEventTap*>(bundle->tap.get());
        permissions = static_cast<FakePermissions*>(bundle->permissions.get());
        sources = static_cast<FakeInputSourceService*>(bundle->inputSources.get());
        loginItems = static_cast<FakeLoginItemService*>(bundle->loginItems.get());
        workspace = static_cast<FakeWorkspace*>(bundle->workspace.get());
        tools = static_cast<FakeToolRunner*>(bundle->tools.get());
        panels = static_cast<FakeFilePanels*>(bundle->filePanels.get());
        model = std::make_unique<AppModel>(std::move(bundle));
    }

    ~PagesFixture() override {
        window.reset();
        model.reset();
    }

    // The window with every page built (pages are otherwise built on their first visit), on Rules.
    ContentView& open() {
        window = std::make_unique<ContentView>(*model);
        for (const QString& page : {ContentView::setupPage, ContentView::diagnosticsPage,
                                    ContentView::settingsPage, ContentView::rulesPage}) {
            window->setPage(page);
        }
        return *window;
    }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    Store& store() { return model->store(); }

    // An executable stand-in for the DDC tool; the fake runner answers in its place.
    QString fakeDdcTool() const {
        const QString path = home_.filePath(QStringLiteral("corvantis-ddc"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 1\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    FakeEventTap* tap = nullptr;
    FakePermissions* permissions = nullptr;
    FakeInputSourceService* sources = nullptr;
    FakeLoginItemService* loginItems = nullptr;
    FakeWorkspace* workspace = nullptr;
    FakeToolRunner* tools = nullptr;
    FakeFilePanels* panels = nullptr;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ContentView> window;

  private:
    QTemporaryDir home_;
};

}  // namespace corvantis::pagestest
