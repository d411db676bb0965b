#pragma once

#include "app/components/widgets/firmware_widgets.h"
#include "app/firmware/firmware_catalog.h"
#include "app/firmware/firmware_files.h"
#include "app/firmware/firmware_package.h"

#include <QString>

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelvo {

class SelectableText;
class TileGridLayout;
class ToneLabel;

// The packaging screen's four panels. Each shows what it is given and hands
// its buttons to the screen, which runs the operations; none keeps state of
// its own beyond its fields' texts.

// Fields and values of a panel stand in two equal columns when the panel is
// at least this wide, else in one.
inline constexpr int kMakerGridPanelWidth = 520;
inline constexpr int kMakerGridGap = 12;

// A grid of the panel's groups of fields or values, two columns or one by the
// panel's width.
TileGridLayout* makerGrid();

// A label over an editor (a one-line field unless given another) and, under
// it, the message of a refused value.
class MakerField : public QWidget {
    Q_OBJECT
public:
    // The editor and the field are named `key`; the message `key` + "-error".
    MakerField(const QString& label, const QString& key, QWidget* parent, QWidget* editor = nullptr);

    QLineEdit* lineEdit() const;
    QWidget* editor() const { return _editor; }
    QString text() const;
    void setText(const QString& text);
    // Shows the message under the field and frames it in the error colour; none clears both.
    void setError(const std::optional<QString>& error);
    std::optional<QString> error() const;

private:
    QWidget* _editor;
    ToneLabel* _error;
};

// "Исходный файл": the picked program and the button that picks one.
class MakerSourcePanel : public FirmwarePanel {
    Q_OBJECT
public:
    explicit MakerSourcePanel(QWidget* parent);
    void present(const std::optional<FirmwareSource>& source, bool busy);
    QPushButton* open() const { return _open; }

private:
    SelectableText* _name;
    ToneLabel* _detail;
    QPushButton* _open;
};

// "Параметры прошивки": the target, the header's fields and the build button.
// The number fields are shown for the older line only.
class MakerParametersPanel : public FirmwarePanel {
    Q_OBJECT
public:
    enum Field { revision, version, date, address, sector, count };
    static constexpr int kFieldCount = 6;

    explicit MakerParametersPanel(QWidget* parent);

    FirmwareTarget target() const;
    MakerField* field(Field field) const { return _fields[field]; }
    QPushButton* build() const { return _build; }
    QComboBox* targetChoice() const { return _target; }

    // Checks the fields that are shown and puts each refusal under its field;
    // true when all pass.
    bool validate();
    // The options the fields give. The numbers are read whatever the target,
    // so a hidden number field can still refuse the build. Throws the format
    // failure of a number that does not read.
    FirmwarePackageOptions options() const;

    // `q40Eeprom`: what the newer model's package gets as its DSP image, shown
    // in the hint while that target is chosen.
    void present(bool busy, bool hasSource, const QString& q40Eeprom);

signals:
    // A field's text or the target changed.
    void changed();

private:
    void showTarget();
    // What refuses the field's value, if anything; none for a hidden field.
    std::optional<QString> fieldError(Field field) const;

    QComboBox* _target;
    std::array<MakerField*, kFieldCount> _fields{};
    ToneLabel* _hint;
    QString _q40Eeprom;
    QPushButton* _build;
};

// "Файл обновления": the built file's figures, its name and the save button.
class MakerResultPanel : public FirmwarePanel {
    Q_OBJECT
public:
    explicit MakerResultPanel(QWidget* parent);
    void present(const std::optional<FirmwarePackage>& package, bool busy);
    MakerField* name() const { return _name; }
    QPushButton* save() const { return _save; }
    // The figures, in their order.
    const std::array<FirmwareValue*, 8>& values() const { return _values; }

private:
    QWidget* _empty;
    QWidget* _built;
    std::array<FirmwareValue*, 8> _values{};
    // The newer model's DSP image: its CRC, or that the platform keeps its own.
    FirmwareValue* _eeprom;
    MakerField* _name;
    QPushButton* _save;
    ToneLabel* _note;
};

// "Выпуск релиза": the catalog, the release's name, description and folder
// address, and the publish button.
class MakerReleasePanel : public FirmwarePanel {
    Q_OBJECT
public:
    explicit MakerReleasePanel(QWidget* parent);
    void present(const std::optional<FirmwareCatalog>& catalog, bool busy, bool hasPackage);

    QPushButton* chooseCatalog() const { return _catalog; }
    QPushButton* publish() const { return _publish; }
    MakerField* releaseName() const { return _name; }
    MakerField* url() const { return _url; }
    QPlainTextEdit* description() const { return _description; }

private:
    QPushButton* _catalog;
    SelectableText* _location;
    MakerField* _name;
    QPlainTextEdit* _description;
    MakerField* _url;
    QPushButton* _publish;
};

} // namespace zelvo
