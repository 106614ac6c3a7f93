#include "rules/ApplicationPicker.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ApplicationId.h"
#include "Configuration.h"
#include "theme/Theme.h"

namespace corvantis {
namespace {

constexpr int idRole = Qt::UserRole;
// An icon file of the desktop's larger than this is not drawn.
constexpr qint64 kMaxIconBytes = 1024 * 1024;

QIcon iconOf(const QString& icon) {
    if (icon.isEmpty())
        return {};
    if (!icon.startsWith(QLatin1Char('/')))
        return QIcon::fromTheme(icon);
    const QFileInfo file(icon);
    return file.isFile() && file.size() <= kMaxIconBytes ? QIcon(icon) : QIcon();
}

QListWidgetItem* heading(const QString& text, QListWidget* list) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::NoItemFlags);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    return item;
}

// What may be taken as an id as typed: one word a rule can store.
bool usableId(const QString& text) {
    return !text.isEmpty() && !text.contains(QLatin1Char(' ')) &&
           static_cast<std::size_t>(text.toUtf8().size()) <= Configuration::maxApplicationIdBytes;
}

}  // namespace

ApplicationPicker::ApplicationPicker(std::vector<ApplicationCatalogue::Choice> choices,
                                     std::vector<std::string> chosen, QWidget* parent)
    : QDialog(parent),
      choices_(std::move(choices)),
      chosen_(std::move(chosen)),
      search_(new QLineEdit(this)),
      list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("applicationPicker"));
    setWindowTitle(QStringLiteral("앱 선택"));
    setModal(true);
    resize(420, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("이 규칙을 적용할 앱"), this);
    Theme::makeHeadline(title, 13);
    column->addWidget(title);

    search_->setObjectName(QStringLiteral("applicationSearch"));
    search_->setPlaceholderText(QStringLiteral("앱 검색"));
    search_->setAccessibleName(QStringLiteral("앱 검색"));
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);
    list_->setObjectName(QStringLiteral("applicationList"));
    list_->setAccessibleName(QStringLiteral("앱 목록"));
    list_->setIconSize(QSize(22, 22));
    column->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(this);
    add_ = buttons->addButton(QStringLiteral("추가"), QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("addApplicationButton"));
    add_->setProperty("prominent", true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, &ApplicationPicker::fill);
    connect(list_, &QListWidget::currentItemChanged, this,
            [this] { add_->setEnabled(list_->currentItem()); });
    connect(list_, &QListWidget::itemActivated, this, &ApplicationPicker::take);
    connect(buttons, &QDialogButtonBox::accepted, this, &ApplicationPicker::take);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fill();
    search_->setFocus();
}

void ApplicationPicker::fill() {
    list_->clear();
    const QString wanted = search_->text().trimmed();
    const auto matches = [&](const ApplicationCatalogue::Choice& choice) {
        return wanted.isEmpty() || choice.name.contains(wanted, Qt::CaseInsensitive) ||
               QString::fromStdString(choice.id).contains(wanted, Qt::CaseInsensitive);
    };
    const auto isChosen = [&](const std::string& id) {
        return std::ranges::any_of(chosen_, [&](const std::string& c) { return ApplicationId::same(c, id); });
    };
    bool openShown = false, installedShown = false, exact = false;
    for (const ApplicationCatalogue::Choice& choice : choices_) {
        if (!matches(choice) || isChosen(choice.id))
            continue;
        if (choice.open && !openShown)
            openShown = heading(QStringLiteral("열려 있는 창"), list_);
        if (!choice.open && !installedShown)
            installedShown = heading(QStringLiteral("설치된 앱"), list_);
        auto* item = new QListWidgetItem(iconOf(choice.icon), choice.name, list_);
        item->setData(idRole, QString::fromStdString(choice.id));
        item->setToolTip(QString::fromStdString(choice.id));
        exact = exact || ApplicationId::same(choice.id, wanted.toStdString());
    }
    if (usableId(wanted) && !exact && !isChosen(wanted.toStdString())) {
        auto* item = new QListWidgetItem(QStringLiteral("ID로 추가: ") + wanted, list_);
        item->setData(idRole, wanted);
    }
    if (list_->count() == 0)
        heading(QStringLiteral("찾는 앱이 없습니다"), list_);
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->flags() & Qt::ItemIsEnabled) {
            list_->setCurrentRow(i);
            break;
        }
    }
    add_->setEnabled(list_->currentItem() && (list_->currentItem()->flags() & Qt::ItemIsEnabled));
}

void ApplicationPicker::take() {
    const QListWidgetItem* item = list_->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    picked_ = item->data(idRole).toString().toStdString();
    accept();
}

}  // namespace corvantis
