/*
 * Splits platform replies into words on the six ASCII white-space characters, dropping NUL
 * characters.
 */
#include "app/driver/reply_words.h"

namespace zelvo {

bool isReplyWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> replyWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // A NUL is skipped without ending the word, so "a\0b" gives the one word "ab".
        if (c == '\0')
            continue;
        if (isReplyWhiteSpace(c)) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

} // namespace zelvo
