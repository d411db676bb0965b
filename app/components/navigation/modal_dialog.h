#pragma once

#include "app/components/navigation/modal_popup.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zelvo {

// A modal dialog: a route of its own over the page (the page under it is no
// longer the current one), a scrim that closes it when tapped, and a panel in
// the surface colour with rounded corners, centred and kept off the
// navigator's edges, as tall as its content needs up to a limit. Escape
// closes it too. It lives inside the window, so it follows its size.
class ModalDialog : public ModalPopup {
    Q_OBJECT
public:
    struct Placement {
        int margin = 24;                 // kept from the navigator's edges
        int maxWidth = 920;              // of the content
        double maxHeightFraction = 0.88; // of the navigator's height
        int radius = 18;
        bool scrimDismisses = true; // false: only the dialog's own actions and Escape close it
    };

    // Shows `content` (the dialog takes it) over the navigator that holds
    // `context`; none when it lies under none.
    static ModalDialog* show(QWidget* context, QWidget* content, const Placement& placement);

    // Shows `content` as `show` does and gives `done` exactly one answer: what
    // the content reports through its `finished` signal (the dialog then
    // closes), or the empty answer (`Result{}`: none, false) when the dialog
    // goes any other way or cannot be shown.
    template <class Content, class Result>
    static ModalDialog* showForAnswer(QWidget* context, Content* content, const Placement& placement,
                                      void (Content::*finished)(Result),
                                      std::type_identity_t<std::function<void(Result)>> done) {
        ModalDialog* dialog = show(context, content, placement);
        if (!dialog) {
            delete content;
            done(Result{});
            return nullptr;
        }
        auto answered = std::make_shared<bool>(false);
        auto finish = [done = std::move(done), answered](Result result) {
            if (*answered)
                return;
            *answered = true;
            done(std::move(result));
        };
        connect(content, finished, dialog, [dialog, finish](Result result) {
            finish(std::move(result));
            dialog->dismiss();
        });
        connect(dialog, &ModalDialog::dismissed, dialog, [finish] { finish(Result{}); });
        return dialog;
    }

    using ModalPopup::panel;

protected:
    QRect panelRect() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool scrimDismisses() const override { return _placement.scrimDismisses; }

private:
    ModalDialog(QWidget* content, const Placement& placement);

    Placement _placement;
};

// The body of a dialog whose buttons answer yes or no (confirmations,
// notices); pairs with `ModalDialog::showForAnswer`.
class DialogAnswer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void answered(bool value);
};

// The inner margin of a dialog frame, on the left and right of its body.
inline constexpr int kDialogFramePadding = 22;

// The one title of every dialog: wrapping, in the primary text colour.
QLabel* dialogTitle(const QString& title, const QString& name, QWidget* parent);

// The frame of a dialog body: the title (object name `titleName`) after an
// optional icon (the frame takes it), a scrolling column for the body and a
// row of actions at the end, right-aligned. `width` is the body's width where
// the window is wide enough; the column scrolls only when the dialog reaches
// its height limit.
struct DialogFrame {
    QWidget* root;
    QVBoxLayout* body;
    QHBoxLayout* actions;
    QScrollArea* scroll; // holds the body
};
DialogFrame dialogFrame(const QString& title, int width, QWidget* root, const QString& titleName,
                        QWidget* titleIcon = nullptr);
// A text button of a dialog's action row; the filled one is the default.
QPushButton* dialogAction(const QString& text, const QString& name, bool filled, QWidget* parent);

} // namespace zelvo
