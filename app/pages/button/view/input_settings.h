#pragma once

#include "app/components/state/provider.h"
#include "app/components/widgets/disclosure.h"

class QComboBox;
class QLabel;
class QSlider;

namespace zelvo {

// "Настройки физических входов": the pulse type of both encoders and the
// tolerance given to newly detected ADC buttons. A choice is sent at once; the
// tolerance follows a drag locally and is sent once, when the drag ends. The
// controls work only while the platform is connected.
class PhysicalInputSettings : public Disclosure {
    Q_OBJECT
public:
    PhysicalInputSettings(state::ProviderContainer& container, QWidget* parent = nullptr);

    void setConnected(bool connected);

private:
    void display(int64_t adcInterval, int64_t encoder1Type, int64_t encoder2Type);

    state::ProviderContainer& _container;
    QComboBox* _encoders[2];
    QLabel* _toleranceText;
    QLabel* _sliderText;
    QSlider* _slider;
};

} // namespace zelvo
