#include "demo/ScriptWarnings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

void PrintScriptWarning(const std::string& scriptName, const TScriptWarning& warning)
{
    std::fprintf(stderr, "%s:%d: warning: %s\n", scriptName.c_str(), warning.line, warning.message.c_str());
}

size_t EditDistance(std::string_view a, std::string_view b)
{
    // d[i][j]: distance between the first i bytes of a and the first j of b.
    const size_t columns = b.size() + 1;
    std::vector<size_t> d((a.size() + 1) * columns);
    const auto at = [&](size_t i, size_t j) -> size_t& { return d[i * columns + j]; };
    for (size_t i = 0; i <= a.size(); ++i) {
        at(i, 0) = i;
    }
    for (size_t j = 0; j <= b.size(); ++j) {
        at(0, j) = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Two neighbouring letters typed the wrong way round count once.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
            }
        }
    }
    return at(a.size(), b.size());
}

std::string NearestWord(std::string_view word, std::span<const std::string_view> candidates)
{
    const size_t limit = std::max<size_t>(1, word.size() / 3);
    std::string_view best;
    size_t bestDistance = limit + 1;
    for (const std::string_view candidate : candidates) {
        // The distance is at least the difference in length: a long token
        // (a line of garbage) is compared with nothing, in no time.
        const size_t longer = std::max(word.size(), candidate.size());
        const size_t shorter = std::min(word.size(), candidate.size());
        if (longer - shorter >= bestDistance) {
            continue;
        }
        const size_t distance = EditDistance(word, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return std::string(best);
}
