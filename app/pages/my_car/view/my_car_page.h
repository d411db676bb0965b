#pragma once

#include <QWidget>

namespace zelvo {

class PageFrame;
class VehicleParametersView;

// "Моя машина": the demonstration vehicle in the application's frame.
class MyCarPage : public QWidget {
    Q_OBJECT
public:
    explicit MyCarPage(QWidget* parent = nullptr);
    VehicleParametersView* view() const { return _view; }
    PageFrame* frame() const { return _frame; }

private:
    PageFrame* _frame;
    VehicleParametersView* _view;
};

} // namespace zelvo
