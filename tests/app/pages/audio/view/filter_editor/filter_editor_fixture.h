/*
 * Provides a test fixture for the filter editor's controls. It is a navigator with a single root
 * route whose page holds a padded vertical column, combined with helpers over the app's link to a
 * simulated platform. A test adds widgets to that column with add() and reads the audio-out
 * notifier. It checks which command texts the platform received. It drives the open value dialog
 * by typing into its field and pressing its confirm button, then waits for animations to settle.
 */
#pragma once

#include "app/components/navigation/navigator.h"
#include "app/components/widgets/value_input_dialog.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "tests/app/driver/screen_on_link_fixture.h"
#include "tests/support/layout_checks.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>

namespace zelvo::testing {

// One page under a navigator (value dialogs open over it) that a test fills
// with the editor's controls.
class FilterEditorScreen : public Navigator {
public:
    explicit FilterEditorScreen(QWidget* parent) : Navigator(table(), QStringLiteral("/"), parent) {}

    // The route table registers only "/", so the first route is that page. column() relies on the
    // page layout being the QVBoxLayout built by the route below.
    QWidget* page() { return pageOf(routes().front()); }
    QBoxLayout* column() { return static_cast<QBoxLayout*>(page()->layout()); }
    template <class T> T* add(T* widget, int stretch = 0) {
        column()->addWidget(widget, stretch);
        return widget;
    }

private:
    // The builder gives the page 10-pixel margins and 6-pixel spacing. Widgets added later stack
    // in that column in call order.
    static RouteTable table() {
        RouteTable table;
        table.add(QStringLiteral("/"), [](QWidget* parent) {
            auto* page = new QWidget(parent);
            page->setObjectName(QStringLiteral("filter-editor-test-page"));
            page->setAutoFillBackground(true);
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(10, 10, 10, 10);
            column->setSpacing(6);
            return page;
        });
        return table;
    }
};

// The editor's controls on the app's link to a simulated platform.
class FilterEditorOnLink : public ScreenOnLinkFixture<FilterEditorScreen> {
protected:
    AudioOutModelNotifier& out() { return appRef.read(audioOutPdr); }

    // Each call reads the received texts again and looks for an exact, whole-text match.
    bool sent(const std::string& command) {
        const auto texts = platformReceived();
        return std::find(texts.begin(), texts.end(), command) != texts.end();
    }
    // rfind(head, 0) can only match at position 0, so this counts the texts that begin with head.
    // An empty head counts every text.
    size_t sentStartingWith(const std::string& head) {
        const auto texts = platformReceived();
        return static_cast<size_t>(std::count_if(
            texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(head, 0) == 0; }));
    }

    PreviewInputDialog* dialog() { return view->findChild<PreviewInputDialog*>(); }
    // Types into the open value dialog; answers whether "Применить" may be pressed.
    bool type(const QString& text) {
        // Assumes a value dialog is open. The field is cleared first so the keystrokes replace the
        // old value rather than append to it.
        auto* field = dialog()->findChild<QLineEdit*>(QStringLiteral("preview-input-field"));
        field->clear();
        QTest::keyClicks(field, text);
        return dialog()->findChild<QPushButton*>(QStringLiteral("preview-input-confirm"))->isEnabled();
    }
    void confirm() {
        dialog()->findChild<QPushButton*>(QStringLiteral("preview-input-confirm"))->click();
        waitForAnimations();
    }

    void shoot(const QString& name) { keepScreenshot(*window, name); }
};

} // namespace zelvo::testing
