/*
 * Checks FitToBox, which scales a content widget laid out at a fixed design size to fit its box.
 * The scale is fitScale of the design and available sizes, capped by a largest factor. The content
 * is shown in a graphics view whose scene coordinates are the content's own. Clicks and keys still
 * reach the controls, drawing uses the shown scale, accessibility sees the content as the box's
 * only child, and updateInBox repaints changed controls without their neighbours.
 */
#include "app/components/widgets/fit_to_box.h"

#include "app/components/controls/cached_layer.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace zelvo {
namespace {

TEST(FitToBox, FitScaleTakesTheTighterSideUpToTheLargestFactor) {
    // The tighter side decides. Here 1200/1656 and 500/690 are both about 0.7246, and the default
    // cap of 1 leaves it alone.
    EXPECT_DOUBLE_EQ(fitScale(QSizeF(1656, 690), QSizeF(1200, 500)), 500.0 / 690);
    // 100x100 into 300x200 would allow min(3, 2) = 2, but the default cap holds it at 1; a cap of
    // 4 lets the 2 through.
    EXPECT_DOUBLE_EQ(fitScale(QSizeF(100, 100), QSizeF(300, 200)), 1);
    EXPECT_DOUBLE_EQ(fitScale(QSizeF(100, 100), QSizeF(300, 200), 4), 2);
    // A zero-width design yields 1.
    EXPECT_DOUBLE_EQ(fitScale(QSizeF(0, 100), QSizeF(300, 200)), 1);
}

// Records the pixel ratio its drawing gets.
class RatioProbe : public QWidget {
public:
    using QWidget::QWidget;
    double ratio = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Keeps whatever paintPixelRatio reports for this painter, for the test to read after a
        // repaint.
        ratio = paintPixelRatio(p);
    }
};

// A window holding a FitToBox around a column of a button, a line edit and a ratio probe. Only
// window is owned directly; the other widgets are owned through their Qt parents, and content is
// handed to the box.
struct Scaled {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* content = new QWidget;
    QPushButton* button = new QPushButton(QStringLiteral("Жми"), content);
    QLineEdit* edit = new QLineEdit(content);
    RatioProbe* probe = new RatioProbe(content);
    FitToBox* box;

    Scaled(QSize design, double maxScale, QSize windowSize) {
        auto* column = new QVBoxLayout(content);
        column->addWidget(button);
        column->addWidget(edit);
        column->addWidget(probe, 1);
        box = new FitToBox(content, design, maxScale, window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box);
        // Sets the box's available size; the box takes its scale from that when shown.
        window->resize(windowSize);
        window->show();
        QApplication::processEvents();
    }
    // Where a point of the content lies on the view.
    QPoint onView(QWidget* child, QPoint at) const {
        // A point in the child is first mapped into the content, whose coordinates serve as scene
        // coordinates, then into the view.
        return box->mapFromScene(QPointF(child->mapTo(content, at)));
    }
};

TEST(FitToBox, DesignSizeScalesUpAndDownAndKeepsInputWorking) {
    // 200x100 into 800x800 could scale by min(4, 8) = 4, but the cap of 2 holds it at 2. The
    // content itself stays at its design size.
    Scaled scaled(QSize(200, 100), 2, QSize(800, 800));
    EXPECT_DOUBLE_EQ(scaled.box->scale(), 2);
    EXPECT_EQ(scaled.content->size(), QSize(200, 100));
    // The controls draw at the scale they are shown at, so they stay crisp.
    scaled.box->viewport()->repaint();
    // The probe paints at the box scale times the screen's pixel ratio, so text is rasterised at
    // the size it is shown.
    EXPECT_DOUBLE_EQ(scaled.probe->ratio, 2 * scaled.box->devicePixelRatioF());

    int clicks = 0;
    QObject::connect(scaled.button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // A click at the mapped centre of the button must reach it through the scaled view.
    QTest::mouseClick(scaled.box->viewport(), Qt::LeftButton, {},
                      scaled.onView(scaled.button, scaled.button->rect().center()));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(scaled.box->viewport(), Qt::LeftButton, {},
                      scaled.onView(scaled.edit, scaled.edit->rect().center()));
    // Keys sent to the box reach the line edit focused by the click before.
    QTest::keyClicks(scaled.box, QStringLiteral("60"));
    EXPECT_EQ(scaled.edit->text(), "60");

    // 1600x800 in the same space gives min(0.5, 1) = 0.5, a cap of 2 does not matter, and the
    // content takes the new design size.
    scaled.box->setDesignSize(QSize(1600, 800), 2);
    EXPECT_DOUBLE_EQ(scaled.box->scale(), 0.5);
    EXPECT_EQ(scaled.content->size(), QSize(1600, 800));
}

TEST(FitToBox, TheContentIsTheBoxsAccessibleChild) {
    Scaled scaled(QSize(200, 100), 1, QSize(400, 200));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(scaled.box);
    ASSERT_NE(box, nullptr);
    // The box exposes just one accessible child, the content, with its controls below it.
    ASSERT_EQ(box->childCount(), 1);
    QAccessibleInterface* content = box->child(0);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->object(), scaled.content);
    EXPECT_EQ(content->parent()->object(), scaled.box);
    bool buttonFound = false;
    for (int i = 0; i < content->childCount(); ++i)
        buttonFound |= content->child(i)->object() == scaled.button;
    EXPECT_TRUE(buttonFound);
}

// Counts its paints; opaque ones fill their whole area.
class PaintProbe : public QWidget {
public:
    PaintProbe(QWidget* parent, QRect geometry, bool opaque) : QWidget(parent) {
        setGeometry(geometry);
        // An opaque probe promises to fill itself, so its parent need not be painted under it.
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        // Filling the whole rect keeps that promise true.
        if (testAttribute(Qt::WA_OpaquePaintEvent))
            QPainter(this).fillRect(rect(), Qt::darkCyan);
    }
};

// Two controls in opposite corners change in one turn: the view repaints
// them alone, not the area around both.
TEST(FitToBox, ContentRepaintsCoverTheChangedControlsOnly) {
    auto window = std::make_unique<QWidget>();
    auto* content = new QWidget;
    auto* first = new PaintProbe(content, QRect(10, 10, 40, 20), true);
    auto* middle = new PaintProbe(content, QRect(100, 0, 200, 300), false);
    auto* last = new PaintProbe(content, QRect(350, 260, 40, 20), true);
    // 400x300 into 600x450 gives 1.5 on both sides, under the cap of 2.
    auto* box = new FitToBox(content, QSize(400, 300), 2, window.get());
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    window->resize(600, 450);
    window->show();
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(box->scale(), 1.5);
    ASSERT_GT(middle->paints, 0);

    // The first show already painted everything, so the counts start again from zero.
    for (auto* probe : {first, middle, last})
        probe->paints = 0;
    // The two probes sit at opposite corners with middle between them, so one rect joining both
    // would also take in middle.
    updateInBox(first);
    updateInBox(last);
    QApplication::processEvents();
    EXPECT_EQ(first->paints, 1);
    EXPECT_EQ(last->paints, 1);
    // Middle stays unpainted, so each change was repainted on its own.
    EXPECT_EQ(middle->paints, 0);

    // Outside a box it is a plain update.
    PaintProbe plain(nullptr, QRect(0, 0, 50, 50), false);
    plain.show();
    QApplication::processEvents();
    plain.paints = 0;
    // A widget without a FitToBox around it takes a plain update and paints once.
    updateInBox(&plain);
    QApplication::processEvents();
    EXPECT_EQ(plain.paints, 1);
}

} // namespace
} // namespace zelvo
