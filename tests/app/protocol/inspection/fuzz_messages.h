/*
 * Produces inputs for fuzzing the message decoders. MessageMaker builds random text messages: a
 * section, a command, an optional operator, arguments and sometimes trailing raw bytes. samples
 * lists well-formed messages with payloads. The maker keeps one seeded generator, so a given seed
 * always gives the same sequence. Every helper draws from that generator, so the order of calls
 * shapes what comes out.
 */
#pragma once

#include "tests/app/protocol/inspection/inspection_cases.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zelvo::testing {

// Messages shaped like the real ones, so that the input reaches deep into
// every decoder instead of failing at the header.
class MessageMaker {
public:
    explicit MessageMaker(unsigned seed) : _random(seed) {}

    // Uniform over 0 to n − 1 inclusive; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }

    std::string randomBytes(int maxLength) {
        // Length 0 to maxLength inclusive, with each byte any of the 256 values.
        std::string out(static_cast<size_t>(below(maxLength + 1)), '\0');
        for (auto& c : out)
            c = static_cast<char>(below(256));
        return out;
    }

    std::string shaped() {
        // Section, at least one blank, then a command from 0 to 39.
        std::string out = blanks(0) + section() + blanks(1) + std::to_string(below(40));
        // Draws 0 to 2 pick '=', '~' or '*', so an operator follows three times in five; 3 and 4
        // add none.
        const int op = below(5);
        if (op < 3)
            out += "=~*"[op];
        const int arguments = below(18);
        for (int i = 0; i < arguments; ++i)
            out += (i == 0 && op < 3 && below(2) ? "" : blanks(1)) + argument();
        if (below(4) == 0)
            out += " " + randomBytes(40); // a raw payload behind the text head
        return out;
    }

private:
    std::string blanks(int least) {
        static const char kBlanks[] = {' ', ' ', ' ', ' ', '\t', '\r', '\n'};
        // least blanks, plus 0 to 2 more one time in five; a space is four times as likely as a
        // tab, CR or LF.
        std::string out(static_cast<size_t>(least + (below(5) == 0 ? below(3) : 0)), ' ');
        for (auto& c : out)
            c = kBlanks[below(sizeof kBlanks)];
        return out;
    }

    std::string section() {
        // Seven draws in ten give a section from 0 to 7; the rest give a number up to 999, a
        // 19-digit number, or a plus-signed 0 to 7.
        switch (below(10)) {
        case 0:
            return std::to_string(below(1000));
        case 1:
            return "9223372036854775807";
        case 2:
            return "+" + std::to_string(below(8));
        default:
            return std::to_string(below(8));
        }
    }

    std::string argument() {
        static const std::vector<std::string> kWords = {"0",
                                                        "1",
                                                        "-1",
                                                        "255",
                                                        "4095",
                                                        "4096",
                                                        "10800",
                                                        "8750",
                                                        "9223372036854775807",
                                                        "-9223372036854775808",
                                                        "99999999999999999999",
                                                        "nan",
                                                        "inf",
                                                        "1e999",
                                                        "-0.0",
                                                        "30.5",
                                                        "108.0",
                                                        "87.5",
                                                        "+05",
                                                        "0x1F",
                                                        "1,5",
                                                        "Радио",
                                                        "\xD0",
                                                        "\xC3\xA9",
                                                        "\xED\xA0\x80",
                                                        "=",
                                                        "~",
                                                        "*",
                                                        ""};
        // Four equally likely kinds: a large signed integer, a decimal, a few random bytes, or a
        // word from the list.
        switch (below(4)) {
        case 0:
            // The difference of two 32-bit draws can be negative and fits int64 without overflow.
            return std::to_string(static_cast<int64_t>(_random()) - static_cast<int64_t>(_random()));
        case 1:
            // to_string prints the value with six decimals.
            return std::to_string(std::uniform_real_distribution<double>(-200, 20000)(_random));
        case 2:
            return randomBytes(6);
        default:
            return kWords[static_cast<size_t>(below(static_cast<int>(kWords.size())))];
        }
    }

    std::mt19937 _random;
};

// Well-formed messages with payloads; every prefix of each is tried.
inline std::vector<std::string> samples() {
    // The payloads of the section 3 messages are joined onto the text head with raw, one of them
    // from two parts.
    return {
        "3 0 0 " + raw({0x30, 0x23, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}),
        "3 0 0 " + raw({0xE5, 0xFF, 0xFF, 0xFF, 0x1F, 0x01, 0x02, 0xE2, 0x0A, 0x00, 0x7F}) +
            raw({0x01, 0x10, 0x00, 0x00, 0x00}),
        "7 13 7 4 5 ROCKhello",
        "7 4 2 101.7 10 Радио",
        "0 3 0 1 2 3 1.2.3 0.9 B4 DSP Z40 Zelvo Base",
        "1 11 0 10 20 30 1 2 3 2024 DS",
        "4 18 0 4 1 1 -3.5 1000 0.71",
        "4 20 2 1 0 13 80 4 0.5",
        "6 3 1 2000 50 1 2 3 800 300 4 5 6 10 20 30 40",
        "7 15 1 1 0 10800 30 20 5 -3 3",
        "7 14 7 2 8750 10800 5 0 1 10 206 0",
    };
}

} // namespace zelvo::testing
