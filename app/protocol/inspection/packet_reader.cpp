/*
 * Parses one message text left to right with a single byte cursor, _offset. header() must run
 * first: it sets the section, the command and the operator that the decoders read. Each read
 * method then consumes one token or one run of bytes, records a PacketField and adds an error note
 * on failure. error() marks the result faulty, while unknown() and finish() mark it incomplete.
 * result() folds these into one status, and a fault outranks incompleteness.
 */
#include "app/protocol/inspection/packet_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zelvo {

// The note used by unknown() when no text is given.
const std::string PacketReader::kDefaultNote =
    "Для этой команды подробная расшифровка пока не описана. Исходные байты сохранены.";

namespace {

// Tab, line feed, carriage return and space separate tokens.
bool isBlank(uint8_t b) {
    return b == 9 || b == 10 || b == 13 || b == 32;
}

bool isOperator(uint8_t b) {
    return b == '=' || b == '~' || b == '*';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Decimal digits with an optional sign; the sign is allowed only when asked
// for. Refuses anything outside the signed 64-bit range.
std::optional<int64_t> parseDecimal(std::string_view word, bool signAllowed) {
    bool negative = false;
    if (signAllowed && !word.empty() && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (word.empty())
        return std::nullopt;
    // Negative values may reach 2^63, so the int64 minimum parses. Positive values stop at 2^63 −
    // 1. For example, "9223372036854775808" is refused without a sign and accepted as
    // "-9223372036854775808".
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    uint64_t magnitude = 0;
    for (char c : word) {
        if (!isDigit(c))
            return std::nullopt;
        const auto d = static_cast<uint64_t>(c - '0');
        // Checked before multiplying, so the magnitude never wraps.
        if (magnitude > (limit - d) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + d;
    }
    if (negative)
        return magnitude == (uint64_t(1) << 63) ? std::numeric_limits<int64_t>::min()
                                                : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

// A finite decimal number: optional sign, digits with an optional fraction or
// a fraction alone, optional exponent. Words such as "nan" or "inf", and
// values too large for a double, are refused; values too small become zero.
std::optional<double> parseNumber(std::string_view word) {
    size_t i = 0;
    const bool negative = i < word.size() && word[i] == '-';
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    const size_t mantissaStart = i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < word.size() && isDigit(word[i])) {
        ++i;
        ++intDigits;
    }
    if (i < word.size() && word[i] == '.') {
        ++i;
        while (i < word.size() && isDigit(word[i])) {
            ++i;
            ++fracDigits;
        }
    }
    // Rejects words with no digits at all, such as "+", "." or "e5".
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    const size_t mantissaEnd = i;
    int64_t exponent = 0;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
            expNegative = word[i] == '-';
            ++i;
        }
        if (i == word.size())
            return std::nullopt;
        for (; i < word.size(); ++i) {
            if (!isDigit(word[i]))
                return std::nullopt;
            // Far beyond any double's range already; stop growing.
            if (exponent < 100000)
                exponent = exponent * 10 + (word[i] - '0');
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != word.size())
        return std::nullopt;

    // The converter takes no "+" sign.
    std::string plain = negative ? "-" : "";
    // The exponent part goes to the converter unchanged. Only the sign was rebuilt.
    plain.append(word.substr(mantissaStart));
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the position of the first
        // significant digit against the point, plus the exponent, tells which.
        const std::string_view mantissa = word.substr(mantissaStart, mantissaEnd - mantissaStart);
        const size_t point = std::min(mantissa.find('.'), mantissa.size());
        const size_t first = mantissa.find_first_of("123456789");
        if (first == std::string_view::npos)
            return negative ? -0.0 : 0.0;
        // The power of ten of the first significant digit, offset by one. "123.4" gives 3, and
        // "0.00012" gives -3. "123.4e306" gives 3 + 306 > 0 and is refused as too large.
        // "0.00012e-400" gives -403 and becomes zero.
        const int64_t position =
            first < point ? static_cast<int64_t>(point - first) : -static_cast<int64_t>(first - point - 1);
        if (exponent + position > 0)
            return std::nullopt;
        return negative ? -0.0 : 0.0;
    }
    // Refuses a partial conversion and any non-finite result.
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string inGuillemets(std::string_view name) {
    return "«" + std::string(name) + "»";
}

std::string missingFieldNote(std::string_view name) {
    return "Отсутствует поле " + inGuillemets(name) + ".";
}

} // namespace

// The reader owns its copy of the snapshot, so reading does not depend on the caller's object.
PacketReader::PacketReader(PacketSnapshot snapshot) : _snapshot(std::move(snapshot)) {}

void PacketReader::field(std::string name, std::string value, std::string meaning) {
    _fields.push_back({std::move(name), std::move(value), std::move(meaning)});
}

void PacketReader::error(std::string note) {
    _faulty = true;
    _notes.push_back(std::move(note));
}

// Marks the result incomplete, not faulty. The message may still be valid, only not described.
void PacketReader::unknown(std::optional<std::string> note) {
    _incomplete = true;
    _notes.push_back(note ? std::move(*note) : kDefaultNote);
}

void PacketReader::skipBlanks() {
    const auto& b = _snapshot.bytes;
    while (_offset < b.size() && isBlank(b[_offset]))
        ++_offset;
}

// In header mode an operator also ends a token, so "7 5=1" yields "5" and leaves "=" for header().
// A token must be non-empty printable ASCII (33 to 126). "7 =5" gives an empty command token,
// which is refused.
std::optional<std::string> PacketReader::token(std::string_view name, bool header) {
    const auto& b = _snapshot.bytes;
    skipBlanks();
    if (_offset >= b.size()) {
        error(missingFieldNote(name));
        return std::nullopt;
    }
    const size_t start = _offset;
    while (_offset < b.size() && !isBlank(b[_offset]) && !(header && isOperator(b[_offset])))
        ++_offset;
    bool ascii = _offset > start;
    for (size_t i = start; i < _offset; ++i)
        ascii = ascii && b[i] >= 33 && b[i] <= 126;
    if (!ascii) {
        error("Поле " + inGuillemets(name) + " не является ASCII-полем.");
        return std::nullopt;
    }
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(start),
                       b.begin() + static_cast<std::ptrdiff_t>(_offset));
}

// Header numbers are never signed.
std::optional<int64_t> PacketReader::headerNumber(std::string_view name) {
    const auto word = token(name, true);
    return word ? parseDecimal(*word, false) : std::nullopt;
}

bool PacketReader::header() {
    const auto& b = _snapshot.bytes;
    _section = headerNumber("Раздел");
    if (!_section) {
        error("Неверный номер раздела.");
        return false;
    }
    // The section must be followed by a blank, so "7" alone or "7=" fails here.
    if (_offset >= b.size() || !isBlank(b[_offset])) {
        error("Отсутствует команда после раздела.");
        return false;
    }
    _command = headerNumber("Команда");
    if (!_command) {
        error("Неверный номер команды.");
        return false;
    }
    // A bare "section command" with nothing after it is a complete header.
    if (_offset >= b.size())
        return true;
    // An operator is taken only when it follows the command digits directly. In "7 5 =" the cursor
    // sits on a blank, so no operator is read. In a received message the operator is still
    // consumed, but it counts as an error.
    if (isOperator(b[_offset])) {
        _operator = std::string(1, static_cast<char>(b[_offset]));
        ++_offset;
        if (!_snapshot.sent)
            error("В принятом сообщении обнаружен оператор " + inGuillemets(_operator) +
                  " исходящей команды.");
    }
    return true;
}

std::optional<int64_t> PacketReader::integer(std::string_view name, std::optional<int64_t> min,
                                             std::optional<int64_t> max, const Explain& explain) {
    const auto word = token(name);
    if (!word)
        return std::nullopt;
    std::optional<int64_t> value = parseDecimal(*word, true);
    // An out-of-range value is treated like unparsable text. The raw word is still recorded with
    // an invalid-value meaning.
    if (value && ((min && *value < *min) || (max && *value > *max)))
        value.reset();
    if (value) {
        field(std::string(name), *word, explain ? explain(*value) : "Целое число");
        return value;
    }
    field(std::string(name), *word, "Недопустимое значение");
    std::string range;
    // The range is spelled out only when a minimum is given. Min 1 with max 40 gives " в диапазоне
    // 1…40", and a minimum alone leaves the upper end open.
    if (min)
        range = " в диапазоне " + std::to_string(*min) + "…" + (max ? std::to_string(*max) : "…");
    error("Поле " + inGuillemets(name) + ": ожидалось целое число" + range + ", получено " +
          inGuillemets(*word) + ".");
    return std::nullopt;
}

std::optional<double> PacketReader::number(std::string_view name, std::optional<double> min,
                                           std::optional<double> max, std::string_view unit) {
    const auto word = token(name);
    if (!word)
        return std::nullopt;
    std::optional<double> value = parseNumber(*word);
    if (value && ((min && *value < *min) || (max && *value > *max)))
        value.reset();
    if (value) {
        field(std::string(name), *word, std::string(unit));
        return value;
    }
    field(std::string(name), *word, "Недопустимое значение");
    const std::string unitSuffix = unit.empty() ? "" : " (" + std::string(unit) + ")";
    error("Поле " + inGuillemets(name) + ": неверное числовое значение " + inGuillemets(*word) + unitSuffix +
          ".");
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> PacketReader::bytes(int64_t length, std::string_view name) {
    const auto left = static_cast<int64_t>(remaining());
    // Blanks are not skipped. On failure nothing is consumed, so the cursor stays before the bytes
    // that did not fit.
    if (length < 0 || length > left) {
        error("Поле " + inGuillemets(name) + ": требуется " + std::to_string(length) + " байт, осталось " +
              std::to_string(left) + ".");
        return std::nullopt;
    }
    const auto start = _snapshot.bytes.begin() + static_cast<std::ptrdiff_t>(_offset);
    std::vector<uint8_t> run(start, start + static_cast<std::ptrdiff_t>(length));
    _offset += static_cast<size_t>(length);
    return run;
}

std::optional<std::string> PacketReader::text(int64_t length, std::string_view name,
                                              std::optional<int64_t> maxCharacters) {
    const auto run = bytes(length, name);
    if (!run)
        return std::nullopt;
    const Utf8Check check = checkUtf8(run->data(), run->size());
    if (!check.valid) {
        error("Поле " + inGuillemets(name) + " содержит некорректный UTF-8 или обрезанный символ.");
        return std::nullopt;
    }
    std::string value(run->begin(), run->end());
    field(std::string(name), value.empty() ? "—" : value, std::to_string(length) + " байт UTF-8");
    // A NUL character or too many code points is noted as an error, but the field is kept and the
    // value returned.
    if (check.hasNul || (maxCharacters && check.codePoints > *maxCharacters))
        error("Поле " + inGuillemets(name) + ": нулевой символ или превышена допустимая длина текста.");
    return value;
}

bool PacketReader::separator() {
    // Exactly one space byte is required. Tab or line feed is refused.
    if (_offset < _snapshot.bytes.size() && _snapshot.bytes[_offset] == ' ') {
        ++_offset;
        return true;
    }
    error("Отсутствует пробел перед полезными данными.");
    return false;
}

void PacketReader::rest(std::string_view name) {
    skipBlanks();
    if (remaining() == 0) {
        error(missingFieldNote(name));
        return;
    }
    // Everything from the first non-blank byte to the end is taken as one text field.
    text(static_cast<int64_t>(remaining()), name);
}

// Trailing blanks alone count as no arguments, so finish() does not flag them.
bool PacketReader::hasArguments() const {
    const auto& b = _snapshot.bytes;
    for (size_t i = _offset; i < b.size(); ++i)
        if (!isBlank(b[i]))
            return true;
    return false;
}

void PacketReader::finish() {
    if (!hasArguments())
        return;
    _incomplete = true;
    _notes.push_back("После описанных полей осталось " + std::to_string(remaining()) +
                     " байт. Их назначение не определено; см. исходные данные.");
}

PacketDescription PacketReader::result() const {
    PacketDescription description;
    description.title = _title;
    description.summary = _summary;
    description.fields = _fields;
    description.notes = _notes;
    // A fault takes precedence: a message with both an error and an unknown part is invalid.
    description.status = _faulty       ? PacketDecodeStatus::invalid
                         : _incomplete ? PacketDecodeStatus::partial
                                       : PacketDecodeStatus::decoded;
    return description;
}

} // namespace zelvo
