#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// White space as the platform's replies use it: blank, tab, line feed,
// carriage return, vertical tab, form feed.
bool isReplyWhiteSpace(char c);

// The words of a reply read loosely: NUL characters removed, split on runs of
// white space (so blanks around the text and doubled blanks count for nothing).
std::vector<std::string> replyWords(std::string_view text);

} // namespace zelvo
