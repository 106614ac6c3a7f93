/*
 * Describes widgets to screen readers through dynamic properties: the setters write them, and
 * factory(), once install() has registered it, reads them to choose an interface when Qt asks for
 * one. Qt caches one interface per widget, so the calls that change which class is wanted (role,
 * scale, all children) store their properties first and then discard a cached interface that may
 * not fit. Checked and selected states need no such step, since ControlAccessible reads them at
 * each query; their setters send a change event instead. A widget shows those two only if it has
 * that interface, through a role or as a picker.
 */
#include "widgets/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QVariant>
#include <cmath>

namespace corvantis::Accessibility {

namespace {

constexpr char roleKey[] = "corvantisAccessibleRole";
constexpr char checkedKey[] = "corvantisAccessibleChecked";
constexpr char selectedKey[] = "corvantisAccessibleSelected";
constexpr char allChildrenKey[] = "corvantisAccessibleAllChildren";
constexpr char scaleKey[] = "corvantisAccessibleScale";
constexpr char decimalsKey[] = "corvantisAccessibleDecimals";
constexpr char suffixKey[] = "corvantisAccessibleSuffix";

// A slider told in the unit it stands for.
class ScaledSlider : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit ScaledSlider(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    // Qt reaches the value methods through this cast. The static_cast matters: the value interface
    // is the second base, so a bare `this` returned as void* would point at the wrong part of the
    // object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return QString::number(unit(slider()->value()), 'f', widget()->property(decimalsKey).toInt()) +
                   widget()->property(suffixKey).toString();
        }
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return unit(slider()->value()); }
    void setCurrentValue(const QVariant& value) override {
        // Rounds to the nearest position, because truncating would lose steps: at scale 100 a
        // value of 0.29 multiplies to just under 29 and would land on 28.
        slider()->setValue(static_cast<int>(std::lround(value.toDouble() * scale())));
    }
    QVariant maximumValue() const override { return unit(slider()->maximum()); }
    QVariant minimumValue() const override { return unit(slider()->minimum()); }
    QVariant minimumStepSize() const override { return unit(slider()->singleStep()); }

  private:
    // The cast is unchecked and relies on factory(), which makes this class only for a
    // QAbstractSlider.
    QAbstractSlider* slider() const { return static_cast<QAbstractSlider*>(widget()); }
    double scale() const { return widget()->property(scaleKey).toDouble(); }
    // The scale is a double, so fractions survive: position 15 at scale 10 is 1.5. It must not be
    // zero.
    double unit(int position) const { return position / scale(); }
};

// A widget with a role of our choosing; buttons can be pressed and pickers opened from the reader.
class ControlAccessible : public QAccessibleWidget {
  public:
    ControlAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            if (const auto* combo = qobject_cast<const QComboBox*>(widget())) {
                return combo->currentText();
            }
        }
        QString text = QAccessibleWidget::text(kind);
        // The control's own text is used only when the base class finds no name, so an accessible
        // name set on the widget wins.
        if (kind == QAccessible::Name && text.isEmpty()) {
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
                text = button->text();
            } else if (const auto* label = qobject_cast<const QLabel*>(widget())) {
                text = label->text();
            }
        }
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget());
            button && button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        // Comes after the button's own state, so a value from setChecked() overrides isChecked().
        // A property that was never set is invalid and leaves the state alone, unlike one set to
        // false.
        const QVariant checked = widget()->property(checkedKey);
        if (checked.isValid()) {
            state.checkable = true;
            state.checked = checked.toBool();
        }
        const QVariant selected = widget()->property(selectedKey);
        if (selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        // A tab's selection follows its checked state. This has to come after both properties are
        // read, and it overrides setSelected().
        if (role() == QAccessible::PageTab) {
            state.selectable = true;
            state.selected = state.checked;
        }
        if (qobject_cast<const QComboBox*>(widget())) {
            state.hasPopup = true;
            state.expandable = true;
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) {
            if (qobject_cast<const QAbstractButton*>(widget())) {
                names.prepend(pressAction());
            } else if (qobject_cast<const QComboBox*>(widget())) {
                names.prepend(showMenuAction());
            }
        }
        return names;
    }

    void doAction(const QString& name) override {
        // A disabled widget ignores the base class's actions too, not just the ones added here.
        if (!widget()->isEnabled()) {
            return;
        }
        if (name == pressAction()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
                button->click();
                return;
            }
        }
        // A picker opens on a press as well, though actionNames() adds only the menu action for
        // it. Names not handled here go to the base class.
        if (name == showMenuAction() || name == pressAction()) {
            if (auto* combo = qobject_cast<QComboBox*>(widget())) {
                combo->showPopup();
                return;
            }
        }
        QAccessibleWidget::doAction(name);
    }
};

// The order of the tests decides: a scaled slider or an all-children widget is recognised before a
// role set on it, and a role before the picker default. Null leaves the widget to Qt's other
// factories, as happens to an editable picker without a role. Qt owns the interface returned.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return nullptr;
    }
    if (widget->property(scaleKey).isValid() && qobject_cast<QAbstractSlider*>(widget)) {
        return new ScaledSlider(widget);
    }
    if (widget->property(allChildrenKey).toBool()) {
        // The plain widget interface lists every child widget, the margins' included.
        return new QAccessibleWidget(widget, QAccessible::Client);
    }
    const QVariant role = widget->property(roleKey);
    if (role.isValid()) {
        return new ControlAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
    }
    if (qobject_cast<QComboBox*>(widget) && !static_cast<QComboBox*>(widget)->isEditable()) {
        return new ControlAccessible(widget, QAccessible::ComboBox);
    }
    return nullptr;
}

// `changed` marks which state bits changed, not their new values. A listener asks the interface
// for those, so the property must be written before this call.
void announce(QWidget* widget, QAccessible::State changed) {
    if (QAccessible::isActive()) {
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace

void install() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(factory);
    }
}

void setRole(QWidget* widget, QAccessible::Role role) {
    // Stored before the query below, which may itself build the interface through factory() and
    // must find the role there.
    widget->setProperty(roleKey, static_cast<int>(role));
    // Setting a name or text while the widget was being built may already have cached the interface
    // of its class; the next query then comes to our factory.
    if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget)) {
        if (cached->role() != role) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
        }
    }
}

// Forgets an interface made before the widget asked for one of ours.
void dropCachedInterface(QWidget* widget) {
    if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget)) {
        // Dropped without comparing roles as setRole() does: Qt's own slider interface has the
        // same Slider role as ScaledSlider, so the role could not tell them apart.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    }
}

void exposeAllChildren(QWidget* scrollArea) {
    scrollArea->setProperty(allChildrenKey, true);
    dropCachedInterface(scrollArea);
}

void setValueScale(QWidget* slider, double scale, int decimals, const QString& suffix) {
    slider->setProperty(scaleKey, scale);
    slider->setProperty(decimalsKey, decimals);
    slider->setProperty(suffixKey, suffix);
    dropCachedInterface(slider);
}

void makeHeading(QLabel* label) {
    setRole(label, QAccessible::Heading);
}

void setChecked(QWidget* widget, bool checked) {
    // The first call sets the starting state silently. Calling with true, false and false again
    // announces once, at the second call.
    const QVariant before = widget->property(checkedKey);
    widget->setProperty(checkedKey, checked);
    if (before.isValid() && before.toBool() != checked) {
        QAccessible::State changed;
        changed.checked = true;
        announce(widget, changed);
    }
}

void setSelected(QWidget* widget, bool selected) {
    // Read before the write below, as in setChecked(), or the change could not be detected.
    const QVariant before = widget->property(selectedKey);
    widget->setProperty(selectedKey, selected);
    if (before.isValid() && before.toBool() != selected) {
        QAccessible::State changed;
        changed.selected = true;
        announce(widget, changed);
    }
}

}  // namespace corvantis::Accessibility
