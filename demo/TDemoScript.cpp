/*
 * Builds the window title and looks up script-owned effects and track files.
 */
#include "demo/TDemoScript.h"

#include "demo/TrackFile.h"

std::string WindowTitle(const TDemoSettings& settings)
{
    return settings.DemoName + " by " + settings.GroupName + " :: " + settings.PartyName + " " + settings.Year +
           " :: " + settings.Version + " :: Quorvane Zadiverevo " + "0.1";
}

TSEffect* TDemoScript::EffectAt(int32_t number) const
{
    // Negative and too-large numbers both give nullptr rather than indexing.
    if (number < 0 || static_cast<size_t>(number) >= Effects.size()) {
        return nullptr;
    }
    return Effects[static_cast<size_t>(number)].get();
}

std::string TDemoScript::TrackFilePath(int32_t track) const
{
    // The path joins TracksBase with the track's name through TrackFileName.
    return TrackFileName(TracksBase, SyncTracks.Track(track).Name());
}
