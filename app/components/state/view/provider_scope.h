#pragma once

#include "app/components/state/provider.h"

#include <QWidget>
#include <memory>

namespace zelvo::state {

// The widget at the top of the application that holds the app-wide provider
// container: every screen below it reaches state through `containerOf`. The
// screens are destroyed before the container, so that no screen outlives the
// notifiers it listens to.
class ProviderScope : public QWidget {
    Q_OBJECT
public:
    explicit ProviderScope(std::unique_ptr<ProviderContainer> container, QWidget* parent = nullptr);
    ~ProviderScope() override;

    ProviderContainer& container() const { return *_container; }

    // Puts the application's root widget into the scope, filling it.
    void setChild(QWidget* child);
    QWidget* child() const { return _child; }

    // The container of the nearest scope among the widget and its ancestors;
    // fails with a StateError when the widget lies under none.
    static ProviderContainer& containerOf(const QWidget* widget);
    static ProviderScope* of(const QWidget* widget);

private:
    std::unique_ptr<ProviderContainer> _container;
    QWidget* _child = nullptr;
};

} // namespace zelvo::state
