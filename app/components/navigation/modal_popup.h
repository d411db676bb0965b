#pragma once

#include <QWidget>

namespace zelvo {

class Route;

// What a modal bottom sheet and a modal dialog share: a route of its own over
// the pages of the navigator that holds the widget it is opened from (the
// page under it is no longer the current one), a scrim that closes it when
// tapped outside its panel, Escape closing it too, and the keyboard focus
// kept inside while it is on top.
class ModalPopup : public QWidget {
    Q_OBJECT
public:
    ~ModalPopup() override;

    QWidget* content() const { return _content; }
    Route* route() const { return _route; }
    // Closes the popup: `dismissed` is emitted once (also when its route is
    // taken away instead), and the navigator hides it at once and deletes it
    // later.
    void dismiss();

signals:
    void dismissed();

protected:
    // `panel` is a child of the popup that holds `content` (the popup takes both).
    ModalPopup(QWidget* panel, QWidget* content);
    // Pushes the popup over the navigator that holds `context`; false (and
    // nothing shown) under none.
    bool present(QWidget* context, const QString& routeName);
    // Where the panel stands in the popup.
    virtual QRect panelRect() const = 0;
    // Places the panel again (its size rule changed).
    void placePanel();
    QWidget* panel() const { return _panel; }
    // Whether a tap on the scrim beside the panel closes the popup.
    virtual bool scrimDismisses() const { return true; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* _panel;
    QWidget* _content;
    Route* _route = nullptr;
    bool _dismissed = false;
};

} // namespace zelvo
