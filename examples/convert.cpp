// Converts a line of Unicode Tibetan to BZD and back with the installed library, and
// prints what it did not convert.
#include <varnel/varnel.h>

#include <cstdio>

int main() {
    namespace v = varnel::api;
    const std::u16string text = u"བཀྲ་ཤིས་བདེ་ལེགས། ཨཱརྱ\r\n";
    v::Options o;
    o.source = v::Encoding::Himalaya;
    o.target = v::Encoding::BZD;
    const v::TextResult bzd = v::convertText(text, o);
    o.source = v::Encoding::BZD;
    o.target = v::Encoding::Himalaya;
    const v::TextResult back = v::convertText(bzd.text, o);
    std::printf("varnel %s: %zu units -> %zu BZD units -> %s, %zu item(s) left unconverted\n",
                v::version().c_str(), text.size(), bzd.text.size(),
                back.text == text ? "identical" : "different", bzd.report.size());
    return bzd.ok && back.text == text ? 0 : 1;
}
