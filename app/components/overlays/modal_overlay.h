#pragma once

#include "app/components/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

namespace zelvo {

// A modal layer over the pages: a scrim that blocks the page under it and one
// panel holding the content, either as a centred dialog or as a bottom sheet
// that the user can drag between two heights. A tap on the scrim, Escape, the
// content's own close action or dragging the sheet down and away dismisses
// it. Under a `Navigator` it is a popup route of its own (the page beneath is
// then not the current route); elsewhere it covers the window. Either way it
// lives inside the window, follows its size and shows in an off-screen grab.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    struct DialogPlacement {
        int margin = 24;                 // kept from the window's edges
        int maxWidth = 920;              // of the content
        double maxHeightFraction = 0.88; // of the window's height
        int radius = 18;
    };
    struct SheetPlacement {
        double initialFraction = 0.9; // of the window's height
        double minFraction = 0.5;
        double maxFraction = 0.98;
        int radius = 20; // top corners
    };

    ~ModalOverlay() override;

    // The overlay takes ownership of `content`. `context` is the widget it is
    // opened from (its window, its navigator).
    static ModalOverlay* openDialog(QWidget* context, QWidget* content, const DialogPlacement& placement);
    static ModalOverlay* openSheet(QWidget* context, QWidget* content, const SheetPlacement& placement);

    // The overlay over `context`'s window that is on top, or none.
    static ModalOverlay* topmost(const QWidget* context);

    bool isSheet() const { return _sheet; }
    QWidget* panel() const { return _panel; }
    QWidget* content() const { return _content; }
    // Current height of a sheet as a fraction of the window's height.
    double sheetFraction() const { return _fraction; }
    // Moves a sheet to a height (clamped to its range).
    void setSheetFraction(double fraction);

public slots:
    // Closes the overlay; `dismissed` is emitted once (also when its route is
    // taken away) and the overlay deleted later.
    void dismiss();

signals:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ModalOverlay(QWidget* context, QWidget* content, bool sheet);
    void present();
    void place();
    void beginDrag(QPoint globalPos);
    void dragTo(QPoint globalPos);
    void endDrag();

    QWidget* _panel;
    QWidget* _handle = nullptr;
    QWidget* _content;
    QPointer<QWidget> _previousFocus;
    QPointer<Navigator> _navigator;
    Route* _route = nullptr;
    bool _sheet;
    DialogPlacement _dialog;
    SheetPlacement _sheetPlacement;
    double _fraction = 0;
    bool _dragging = false;
    int _dragStartY = 0;
    double _dragStartFraction = 0;
    bool _dismissed = false;
};

} // namespace zelvo
