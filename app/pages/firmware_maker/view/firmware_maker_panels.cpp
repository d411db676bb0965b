/*
 * Builds the packaging screen's four panels: source, parameters, result and release. Each also has
 * a `present` method that takes the controller's state and redraws, disabling its controls while
 * an operation runs. `MakerField` wraps a line edit, combo box or multi-line editor with a label
 * and an error line whose visibility alone marks the field invalid. The parameters panel checks
 * its fields and turns them into `FirmwarePackageOptions`, showing or hiding the numeric fields by
 * target. The result panel lays out the built package's values in a grid that switches between one
 * and two columns with the panel's width.
 */
#include "app/pages/firmware_maker/view/firmware_maker_panels.h"

#include "app/components/theme/text_styles.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/tone_label.h"
#include "app/firmware/q40_eeprom_setting.h"
#include "app/pages/firmware_maker/backend/firmware_maker_form.h"
#include "app/pages/top_bar/connection/view/tile_grid_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kFieldLabelSize = 12;
constexpr double kErrorSize = 12;
constexpr double kTextSize = 13;
constexpr double kSourceNameSize = 16;
// The height bounds, in lines, that `DescriptionEdit::fit` clamps the description field to.
constexpr int kDescriptionMinLines = 3;
constexpr int kDescriptionMaxLines = 7;

const char* const kOlderLineHint = "Адрес и область стирания должны соответствовать сборке BIN. "
                                   "По умолчанию: 0x08020000, секторы 5–11.";
// The Q40 hint is assembled in `showTarget` as this start, the EEPROM note last handed to
// `present`, and `kQ40HintEnd`.
const char* const kQ40HintStart = "Q40: STM32 с адреса 0x08008000. ";
const char* const kQ40HintEnd = " Рекомендуется загрузчик Q40 6.00.";
// The older line's update file: a text header and the body enciphered block by block.
const char* const kOlderLineNote = "Заголовок 256 байт · AES-256 CBC · блоки по 256 байт";
// The newer model's package is not enciphered: a header of words, the program and, when
// it has one, the packed EEPROM.
const char* const kQ40Note =
    "Пакет Q40: заголовок 256 байт · программа STM32 · упакованная EEPROM · без шифрования";
const char* const kQ40ProgramOnlyNote = "Пакет содержит только STM32 · заголовок 256 байт · без шифрования";
// Also the initial label of the result panel's seventh value; `present` swaps it with `kQ40Crc` by
// target.
constexpr const char* kOlderLineCrc = "CRC32 прошивки с дополнением FF";
// The newer model's first CRC is of the program as picked, with nothing added.
const char* const kQ40Crc = "CRC32 исходной прошивки";

// Auto-default is turned off so the button never becomes the default one that Enter would press;
// the key becomes its object name.
QPushButton* panelButton(const QString& text, const char* key, bool filled, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(key));
    b->setProperty("filled", filled);
    b->setAutoDefault(false);
    return b;
}

ToneLabel* wrapped(const QString& text, TextTone tone, double size, QWidget* parent) {
    auto* label = new ToneLabel(text, tone, size, QFont::Normal, parent);
    label->setWordWrap(true);
    return label;
}

// A multi-line field as high as its text, from three to seven lines.
class DescriptionEdit : public QPlainTextEdit {
public:
    // Tab moves focus instead of inserting a tab. The layout's size signal refits the height
    // whenever the text reflows or changes.
    explicit DescriptionEdit(QWidget* parent) : QPlainTextEdit(parent) {
        setTabChangesFocus(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fit(); });
        fit();
    }

protected:
    // A new width changes how the text wraps, and so how many lines it takes.
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        fit();
    }

private:
    // Example: ten lines of text clamp to 7 and an empty field to 3. With line spacing 17, margin
    // 4 and chrome 2, five lines give 5·17 + 8 + 2 = 95. The chrome is floored at twice the frame
    // width for when the viewport has not been laid out yet.
    void fit() {
        // The plain text layout measures its document in lines.
        const int lines =
            std::clamp(static_cast<int>(std::ceil(document()->documentLayout()->documentSize().height())),
                       kDescriptionMinLines, kDescriptionMaxLines);
        const int chrome = height() - viewport()->height();
        const int h = lines * fontMetrics().lineSpacing() +
                      2 * static_cast<int>(document()->documentMargin()) + std::max(chrome, 2 * frameWidth());
        // `setFixedHeight` resizes, which calls `fit` again through `resizeEvent`; the comparison
        // ends that round once the height matches.
        if (h != height())
            setFixedHeight(h);
    }
};

} // namespace

// The grid's width plus the panel's padding on both sides stands for the panel's width: two
// columns from `kMakerGridPanelWidth` up, one below it.
TileGridLayout* makerGrid() {
    return new TileGridLayout(
        [](int width) { return width + 2 * FirmwarePanel::kPadding >= kMakerGridPanelWidth ? 2 : 1; },
        kMakerGridGap);
}

// Without an editor a line edit is made. A passed editor, like the parentless combo box, is
// re-parented here. The key names the editor, and with suffixes the field and its error line.
MakerField::MakerField(const QString& label, const QString& key, QWidget* parent, QWidget* editor)
    : QWidget(parent), _editor(editor ? editor : new QLineEdit(this)) {
    setObjectName(key + QStringLiteral("-field"));
    _editor->setParent(this);
    _editor->setObjectName(key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(wrapped(label, TextTone::secondary, kFieldLabelSize, this));
    column->addWidget(_editor);
    _error = wrapped(QString(), TextTone::error, kErrorSize, this);
    _error->setObjectName(key + QStringLiteral("-error"));
    _error->hide();
    column->addWidget(_error);
}

// Null for the combo box and the multi-line editor.
QLineEdit* MakerField::lineEdit() const {
    return qobject_cast<QLineEdit*>(_editor);
}

// Any editor that is not a line edit is taken to be a `QPlainTextEdit`, so only those two kinds
// may have their text read or set.
QString MakerField::text() const {
    if (auto* line = lineEdit())
        return line->text();
    return static_cast<QPlainTextEdit*>(_editor)->toPlainText();
}

void MakerField::setText(const QString& text) {
    if (auto* line = lineEdit())
        line->setText(text);
    else
        static_cast<QPlainTextEdit*>(_editor)->setPlainText(text);
}

// The text is always updated. The property and repolish run only when validity flips, so replacing
// one message with another, as on each keystroke, skips the restyling.
void MakerField::setError(const std::optional<QString>& error) {
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value());
    if (_editor->property("invalid").toBool() == error.has_value())
        return;
    _editor->setProperty("invalid", error.has_value());
    // The style sheet reads the property when the editor is polished again.
    _editor->style()->unpolish(_editor);
    _editor->style()->polish(_editor);
}

// Uses the error line's own hidden flag, not its ancestors' visibility, so a field in a panel that
// is not shown still reports its error.
std::optional<QString> MakerField::error() const {
    if (_error->isHidden())
        return std::nullopt;
    return _error->text();
}

MakerSourcePanel::MakerSourcePanel(QWidget* parent) : FirmwarePanel(parent) {
    setObjectName(QStringLiteral("maker-source-panel"));
    content()->addWidget(new FirmwareHeading(QStringLiteral("Исходный файл"), AppGlyph::memory, this));
    _name =
        new SelectableText(QString(), scaledPixelFont(QApplication::font(), kSourceNameSize, QFont::DemiBold),
                           TextTone::primary, 1.0, this);
    _name->setObjectName(QStringLiteral("maker-source"));
    content()->addWidget(_name);
    _detail = wrapped(QString(), TextTone::secondary, kTextSize, this);
    _detail->setObjectName(QStringLiteral("maker-source-detail"));
    content()->addWidget(_detail);
    _open = panelButton(QString(), "maker-open", false, this);
    content()->addWidget(_open, 0, Qt::AlignLeft);
}

// The name and detail lines switch between the picked file's name and size and a prompt; the pick
// button is disabled while an operation runs.
void MakerSourcePanel::present(const std::optional<FirmwareSource>& source, bool busy) {
    _name->setText(source ? source->name : QStringLiteral("Выберите прошивку BIN"));
    _detail->setText(source
                         ? QString::number(source->bytes.size()) + QStringLiteral(" байт · исходная прошивка")
                         : QStringLiteral("Файл .bin или .binary, до 1 МБ"));
    _open->setText(source ? QStringLiteral("Другой файл") : QStringLiteral("Выбрать BIN"));
    _open->setEnabled(!busy);
}

MakerParametersPanel::MakerParametersPanel(QWidget* parent) : FirmwarePanel(parent) {
    setObjectName(QStringLiteral("maker-parameters-panel"));
    content()->addWidget(new FirmwareHeading(QStringLiteral("Параметры прошивки"), AppGlyph::tune, this));

    // Made without a parent; the `MakerField` below adopts it. Each item carries the target's enum
    // value as data, which `target()` reads back.
    _target = new QComboBox;
    for (FirmwareTarget target : kFirmwareTargets)
        _target->addItem(firmwareTargetChoice(target), static_cast<int>(target));
    content()->addWidget(new MakerField(QStringLiteral("Устройство и назначение"),
                                        QStringLiteral("maker-target"), this, _target));

    struct FieldDefinition {
        const char* label;
        const char* key;
        const char* initial;
    };
    // The order must match the `Field` enum, since index i is cast to `Field`; the date starts
    // empty and is filled from the clock just below.
    static constexpr std::array<FieldDefinition, kFieldCount> kFields = {{
        {"Ревизия платы", "maker-revision", "2.2"},
        {"Версия прошивки", "maker-version", "0.000"},
        {"Дата и время", "maker-date", ""},
        {"Адрес программы (HEX / DEC)", "maker-address", "0x08020000"},
        {"Первый сектор стирания", "maker-sector", "5"},
        {"Количество секторов", "maker-count", "7"},
    }};
    TileGridLayout* grid = makerGrid();
    for (int i = 0; i < kFieldCount; ++i) {
        _fields[i] =
            new MakerField(QString::fromUtf8(kFields[i].label), QString::fromLatin1(kFields[i].key), this);
        _fields[i]->setText(QString::fromLatin1(kFields[i].initial));
        grid->addWidget(_fields[i]);
    }
    _fields[date]->setText(firmwareMakerDateText(QDateTime::currentDateTime()));
    content()->addLayout(grid);

    _hint = wrapped(QString(), TextTone::secondary, kTextSize, this);
    _hint->setObjectName(QStringLiteral("maker-hint"));
    content()->addWidget(_hint);
    _build = panelButton(QStringLiteral("Подготовить .zfw"), "maker-build", true, this);
    content()->addWidget(_build, 0, Qt::AlignLeft);
    showTarget();

    // Every entry of `_fields` is a line edit here, so `lineEdit()` is not null. A message first
    // appears only through `validate`; after that the field is rechecked on each edit.
    for (int i = 0; i < kFieldCount; ++i)
        connect(_fields[i]->lineEdit(), &QLineEdit::textChanged, this, [this, i] {
            // A refused value is checked again as it is edited: its message
            // goes once the value passes, and says what is wrong meanwhile.
            if (_fields[i]->error())
                _fields[i]->setError(fieldError(static_cast<Field>(i)));
            emit changed();
        });
    // A new target shows or hides the numeric fields and the hint before listeners hear of the
    // change.
    connect(_target, &QComboBox::currentIndexChanged, this, [this] {
        showTarget();
        emit changed();
    });
}

FirmwareTarget MakerParametersPanel::target() const {
    return static_cast<FirmwareTarget>(_target->currentData().toInt());
}

// Under Q40 the address, first sector and sector count are hidden and their messages dropped. The
// hint then embeds the current EEPROM note.
void MakerParametersPanel::showTarget() {
    const bool q40 = target() == FirmwareTarget::zelvoQ40;
    for (Field number : {address, sector, count}) {
        _fields[number]->setVisible(!q40);
        // A hidden field's old message would show again with it.
        if (q40)
            _fields[number]->setError(std::nullopt);
    }
    _hint->setText(q40 ? QString::fromUtf8(kQ40HintStart) + _q40Eeprom + QString::fromUtf8(kQ40HintEnd)
                       : QString::fromUtf8(kOlderLineHint));
}

// Relies on the enum order: revision, version and date are 0 to 2 and index `textLimits`. Numeric
// fields are checked only while visible relative to the panel, so hidden Q40 fields never block a
// build.
std::optional<QString> MakerParametersPanel::fieldError(Field field) const {
    const std::array<int, 3> textLimits = {kFirmwareRevisionLimit, kFirmwareVersionLimit, kFirmwareDateLimit};
    if (field <= date)
        return firmwareMakerTextError(_fields[field]->text(), textLimits[field]);
    if (_fields[field]->isVisibleTo(this))
        return firmwareMakerNumberError(_fields[field]->text());
    return std::nullopt;
}

// Every field is checked without stopping at the first error, so all messages show at once.
bool MakerParametersPanel::validate() {
    bool valid = true;
    for (int i = 0; i < kFieldCount; ++i) {
        const std::optional<QString> error = fieldError(static_cast<Field>(i));
        _fields[i]->setError(error);
        valid = valid && !error;
    }
    return valid;
}

// The three numbers are parsed even when their fields are hidden for Q40. A text
// `firmwareMakerNumber` refuses throws here, and the controller's build takes the throw as its
// failure.
FirmwarePackageOptions MakerParametersPanel::options() const {
    FirmwarePackageOptions options;
    options.target = target();
    options.deviceType = QString::fromLatin1(kFirmwareDeviceType);
    options.revision = _fields[revision]->text().trimmed();
    options.version = _fields[version]->text().trimmed();
    options.date = _fields[date]->text().trimmed();
    options.address = firmwareMakerNumber(_fields[address]->text());
    options.firstSector = firmwareMakerNumber(_fields[sector]->text());
    options.sectorCount = firmwareMakerNumber(_fields[count]->text());
    return options;
}

// The hint is rebuilt only when the EEPROM note changed. Building also needs a picked program.
void MakerParametersPanel::present(bool busy, bool hasSource, const QString& q40Eeprom) {
    if (q40Eeprom != _q40Eeprom) {
        _q40Eeprom = q40Eeprom;
        showTarget();
    }
    _target->setEnabled(!busy);
    for (MakerField* field : _fields)
        field->editor()->setEnabled(!busy);
    _build->setEnabled(!busy && hasSource);
}

// Two alternate widgets: a placeholder before any build, and the package's values with the name
// field and save button after one.
MakerResultPanel::MakerResultPanel(QWidget* parent) : FirmwarePanel(parent) {
    setObjectName(QStringLiteral("maker-result-panel"));
    content()->addWidget(new FirmwareHeading(QStringLiteral("Файл обновления"), AppGlyph::save, this));

    _empty = new QWidget(this);
    auto* empty = new QVBoxLayout(_empty);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(6);
    empty->addWidget(
        wrapped(QStringLiteral("Результат появится после подготовки"), TextTone::primary, 15, _empty));
    empty->addWidget(wrapped(QStringLiteral("Выберите BIN и проверьте параметры устройства. Подключение "
                                            "аудиоплатформы не требуется."),
                             TextTone::secondary, kTextSize, _empty));
    content()->addWidget(_empty);

    _built = new QWidget(this);
    auto* built = new QVBoxLayout(_built);
    built->setContentsMargins(0, 0, 0, 0);
    built->setSpacing(FirmwarePanel::kSpacing);
    // These eight labels line up by index with the `shown` values in `present`. Index 6 is
    // relabelled per target there.
    static constexpr std::array<const char*, 8> kLabels = {
        "Устройство", "Назначение",  "Ревизия платы", "Версия",
        "Дата",       "Размер .zfw", kOlderLineCrc,   "CRC32 файла целиком"};
    TileGridLayout* grid = makerGrid();
    for (size_t i = 0; i < kLabels.size(); ++i) {
        _values[i] = new FirmwareValue(QString::fromUtf8(kLabels[i]), QString(), _built);
        grid->addWidget(_values[i]);
    }
    _eeprom = new FirmwareValue(QStringLiteral("EEPROM DSP"), QString(), _built);
    _eeprom->setObjectName(QStringLiteral("maker-eeprom"));
    grid->addWidget(_eeprom);
    built->addLayout(grid);
    _name = new MakerField(QStringLiteral("Имя файла"), QStringLiteral("maker-name"), _built);
    built->addWidget(_name);
    _save = panelButton(QStringLiteral("Сохранить .zfw"), "maker-save", true, _built);
    built->addWidget(_save, 0, Qt::AlignLeft);
    _note = wrapped(QString(), TextTone::secondary, 12, _built);
    _note->setObjectName(QStringLiteral("maker-note"));
    built->addWidget(_note);
    content()->addWidget(_built);
}

// Visibility and enabling are set before the early return, so with no package only the placeholder
// shows.
void MakerResultPanel::present(const std::optional<FirmwarePackage>& package, bool busy) {
    _empty->setVisible(!package);
    _built->setVisible(package.has_value());
    _name->editor()->setEnabled(!busy);
    _save->setEnabled(!busy);
    if (!package)
        return;
    const FirmwarePackageOptions& o = package->options;
    const bool q40 = o.target == FirmwareTarget::zelvoQ40;
    const std::array<QString, 8> shown = {
        firmwareTargetDevice(o.target),
        firmwareTargetLabel(o.target),
        o.revision,
        o.version,
        o.date,
        QString::number(package->bytes.size()) + QStringLiteral(" байт"),
        QString::number(package->crcPadded),
        QString::number(package->crcFile),
    };
    for (size_t i = 0; i < shown.size(); ++i)
        _values[i]->setValue(shown[i]);
    // The older line's first CRC is over the padded image, the newer model's over the program as
    // picked, so the label follows the target.
    _values[6]->setLabel(QString::fromUtf8(q40 ? kQ40Crc : kOlderLineCrc));
    const std::optional<uint32_t>& eeprom = package->q40EepromCrc;
    _eeprom->setVisible(q40);
    // Shown only for Q40: the packed EEPROM's size and CRC when the package has one, otherwise a
    // note that the EEPROM stays as it is.
    _eeprom->setValue(eeprom ? QStringLiteral("128 КБ · ") + QString::fromStdString(q40EepromCrcText(*eeprom))
                             : QStringLiteral("Без изменений"));
    // Three cases: any older-line target gets the enciphered layout, Q40 with an EEPROM the full
    // package, and Q40 without one the program-only note.
    _note->setText(QString::fromUtf8(!q40 ? kOlderLineNote : eeprom ? kQ40Note : kQ40ProgramOnlyNote));
}

MakerReleasePanel::MakerReleasePanel(QWidget* parent) : FirmwarePanel(parent) {
    setObjectName(QStringLiteral("maker-release-panel"));
    content()->addWidget(new FirmwareHeading(QStringLiteral("Выпуск релиза"), AppGlyph::systemUpdate, this));
    content()->addWidget(
        wrapped(QStringLiteral("Сохраняет .zfw и добавляет новую версию в выбранный JSON. Старые "
                               "записи остаются без изменений."),
                TextTone::secondary, kTextSize, this));
    _catalog = panelButton(QString(), "maker-catalog", false, this);
    content()->addWidget(_catalog, 0, Qt::AlignLeft);
    _location = new SelectableText(QString(), scaledPixelFont(QApplication::font(), kTextSize),
                                   TextTone::primary, 1.0, this);
    _location->setObjectName(QStringLiteral("maker-catalog-location"));
    content()->addWidget(_location);

    _name = new MakerField(QStringLiteral("Название прошивки"), QStringLiteral("maker-release-name"), this);
    // The release name starts with a fixed default; `chooseCatalog` in the controller may fill it
    // from the catalog.
    _name->setText(QStringLiteral("Solstice"));
    content()->addWidget(_name);
    _description = new DescriptionEdit(this);
    content()->addWidget(new MakerField(QStringLiteral("Что изменилось"),
                                        QStringLiteral("maker-release-description"), this, _description));
    _url = new MakerField(QStringLiteral("URL папки на сайте"), QStringLiteral("maker-release-url"), this);
    content()->addWidget(_url);
    content()->addWidget(
        wrapped(QStringLiteral("URL берётся из каталога, его можно изменить. При выпуске выберите "
                               "папку, которая соответствует этому адресу. Версия, дата, размер и "
                               "CRC32 заполняются из подготовленной прошивки."),
                TextTone::secondary, 12, this));
    _publish = panelButton(QStringLiteral("Выпустить прошивку"), "maker-publish", true, this);
    content()->addWidget(_publish, 0, Qt::AlignLeft);
}

// Publishing needs no running operation, a built package and a catalog, as the controller's
// `canPublish` does. The catalog's location shows only once one is chosen.
void MakerReleasePanel::present(const std::optional<FirmwareCatalog>& catalog, bool busy, bool hasPackage) {
    _catalog->setText(catalog ? QStringLiteral("Другой JSON") : QStringLiteral("Выбрать JSON"));
    _catalog->setEnabled(!busy);
    _location->setText(catalog ? catalog->location() : QString());
    _location->setVisible(catalog.has_value());
    for (QWidget* editor : {_name->editor(), static_cast<QWidget*>(_description), _url->editor()})
        editor->setEnabled(!busy);
    _publish->setEnabled(!busy && hasPackage && catalog);
}

} // namespace zelvo
