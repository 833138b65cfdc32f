#include "edit/TSharedUndo.h"

#include <cctype>

namespace {
// The letter of a Ctrl combination: the layout's character, else the
// letter at that place on a US keyboard.
char LetterOf(const TEditKey& key)
{
    if (std::isalpha(static_cast<unsigned char>(key.character))) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(key.character)));
    }
    return key.code == 0x2C ? 'z' : key.code == 0x15 ? 'y' : 0;
}

bool IsRedo(const TEditKey& key)
{
    return LetterOf(key) == 'y' || key.shift;
}
}  // namespace

void TSharedUndo::Did(TEditPanel panel)
{
    if (done_.size() == MaxSteps) {
        done_.erase(done_.begin());
    }
    done_.push_back(panel);
    undone_.clear();  // a new edit ends the redo branch, in both panels
}

void TSharedUndo::Notice(uint64_t demotrackEdits, uint64_t keysEdits)
{
    for (uint64_t i = demotrackEdits_; i < demotrackEdits; ++i) {
        Did(TEditPanel::Demotrack);
    }
    for (uint64_t i = keysEdits_; i < keysEdits; ++i) {
        Did(TEditPanel::Keys);
    }
    demotrackEdits_ = demotrackEdits;
    keysEdits_ = keysEdits;
}

bool TSharedUndo::IsUndoKey(const TEditKey& key)
{
    const char letter = LetterOf(key);
    return key.control && (letter == 'z' || letter == 'y');
}

std::optional<TEditPanel> TSharedUndo::Take(const TEditKey& key)
{
    std::vector<TEditPanel>& from = IsRedo(key) ? undone_ : done_;
    std::vector<TEditPanel>& to = IsRedo(key) ? done_ : undone_;
    if (from.empty()) {
        return std::nullopt;
    }
    const TEditPanel panel = from.back();
    from.pop_back();
    to.push_back(panel);
    return panel;
}
