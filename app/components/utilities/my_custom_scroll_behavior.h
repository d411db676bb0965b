#pragma once

#include <QObject>

class QAbstractScrollArea;
class QApplication;

namespace zelvo {

// The application's scroll behaviour: every scrollable list and view can be
// dragged with the mouse as well as by touch. Text editors keep their own
// drag (it selects text), and views that only scale their content are left alone.
class MyCustomScrollBehavior : public QObject {
    Q_OBJECT
public:
    // Applies to the scroll areas that exist and to every one made later.
    explicit MyCustomScrollBehavior(QApplication& app);
    ~MyCustomScrollBehavior() override;

    static bool appliesTo(const QAbstractScrollArea* area);
    static void apply(QAbstractScrollArea* area);
    // Leaves the mouse drag of `area` to the area itself: a view whose drag
    // selects text on some of its parts and scrolls elsewhere by its own rule.
    static void leaveDragTo(QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QApplication& _app;
};

} // namespace zelvo
