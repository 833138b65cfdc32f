#pragma once
// The keys panel drawn with Dear ImGui at the picture's side: a column
// per keyed track (its name; hovering it lists the parameters that follow
// it), the rows around the playhead's row in the middle, the keys' values
// and interpolations, the bookmarked rows, the selection, the cursor cell,
// and each track's curve over the rows shown drawn in its column. A thin
// layer: the state is TKeysEditor's.
// Call between TImGuiLayer's BeginFrame and EndFrame; main thread only.
#include "demo/KeyedParameters.h"
#include "edit/TKeysEditor.h"
#include "edit/TPanelLayout.h"

#include <span>
#include <string>
#include <vector>

class TKeysPanel {
public:
    // Into area (window coordinates, the panel layout's keys column);
    // `focused` when the keys go to it.
    void Draw(const TKeysEditor& keys, std::span<const TKeyedParameter> bindings,
              std::span<const std::string> effectNames, int32_t playRow, bool focused, const TPanelRect& area);

private:
    std::vector<float> curve_;  // one track's values over the rows shown, reused
};
