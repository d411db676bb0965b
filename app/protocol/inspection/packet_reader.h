#pragma once

#include "app/protocol/inspection/packet_description.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// Cursor over the bytes of one message. Every read appends the fields it
// explains and the notes on what it found wrong or not described; no read
// throws, and none looks past the last byte. A decoder reads the message in
// order, sets the title and summary and hands back `result()`.
class PacketReader {
public:
    using Explain = std::function<std::string(int64_t)>;

    explicit PacketReader(PacketSnapshot snapshot);

    const PacketSnapshot& snapshot() const { return _snapshot; }
    bool sent() const { return _snapshot.sent; }
    size_t offset() const { return _offset; }
    size_t remaining() const { return _snapshot.bytes.size() - _offset; }
    std::optional<int64_t> section() const { return _section; }
    std::optional<int64_t> command() const { return _command; }
    // "=", "~", "*", or empty when the command carries no operator.
    const std::string& operatorSign() const { return _operator; }

    const std::string& title() const { return _title; }
    const std::string& summary() const { return _summary; }
    void setTitle(std::string title) { _title = std::move(title); }
    void setSummary(std::string summary) { _summary = std::move(summary); }

    void field(std::string name, std::string value, std::string meaning);
    // A problem: the message is not what its form requires.
    void error(std::string note);
    // A gap: the form is not described. Without a note, the default one.
    void unknown(std::optional<std::string> note = std::nullopt);

    // Section, command and operator; false when the message cannot be read
    // as a command at all.
    bool header();
    std::optional<int64_t> integer(std::string_view name, std::optional<int64_t> min = std::nullopt,
                                   std::optional<int64_t> max = std::nullopt, const Explain& explain = {});
    std::optional<double> number(std::string_view name, std::optional<double> min = std::nullopt,
                                 std::optional<double> max = std::nullopt, std::string_view unit = {});
    // A counted run of raw bytes.
    std::optional<std::vector<uint8_t>> bytes(int64_t length, std::string_view name);
    // A counted run of bytes that must be well-formed UTF-8. A text with a
    // NUL character or more than `maxCharacters` code points is noted as a
    // problem but still given back.
    std::optional<std::string> text(int64_t length, std::string_view name,
                                    std::optional<int64_t> maxCharacters = std::nullopt);
    // Exactly one space (not any blank) before a raw payload.
    bool separator();
    // Everything that is left, blanks included, as one text field.
    void rest(std::string_view name);
    // One printable ASCII word shown unchanged; in header mode the word also
    // ends before an operator sign.
    std::optional<std::string> token(std::string_view name, bool header = false);
    // A byte other than a blank is left; moves nothing.
    bool hasArguments() const;
    // Notes the bytes left after the described fields.
    void finish();
    PacketDescription result() const;

    static const std::string kDefaultNote;

private:
    void skipBlanks();
    std::optional<int64_t> headerNumber(std::string_view name);

    PacketSnapshot _snapshot;
    size_t _offset = 0;
    std::optional<int64_t> _section;
    std::optional<int64_t> _command;
    std::string _operator;
    std::string _title = "Неизвестное сообщение";
    std::string _summary = "Формат сообщения не описан.";
    bool _incomplete = false;
    bool _faulty = false;
    std::vector<PacketField> _fields;
    std::vector<std::string> _notes;
};

} // namespace zelvo
