/*
 * Implements the fake host's hooks as plain recorders, plus the recording effect it builds. That
 * effect logs each Render call's inputs, bar time and taken triggers, and appends its label to a
 * log shared with the host.
 */
#include "support/FakeHost.h"

#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"

void TRecordingEffect::Render(const TInputArray& inputs)
{
    rendered.push_back(inputs);
    barTimes.push_back(BarTime);
    for (int channel = 0; channel < TriggerCount; ++channel) {
        if (TakeTrigger(channel)) {
            ++triggersTaken[channel];
        }
    }
    if (drawLog) {
        drawLog->push_back(label);
    }
}

void TFakeHost::Init(const TWindowRequest& request)
{
    initialised = true;
    window = request;
}

bool TFakeHost::LoadMusic(const std::string& fileName)
{
    musicFiles.push_back(fileName);
    return musicOpens;
}

std::unique_ptr<TSEffect> TFakeHost::CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                                  const TEffectTable& effects)
{
    if (!IsCatalogueName(name)) {
        return nullptr;
    }
    (void)effects;
    auto effect = std::make_unique<TRecordingEffect>();
    // Points into the host's own drawLog, so the host must outlive every effect it creates.
    effect->drawLog = &drawLog;
    effect->extraPasses = extraPasses;
    // Name "E" with a third token "7" gives the label "E#7"; with fewer tokens the label is the
    // bare name.
    effect->label = tokens.size() > 2 ? name + "#" + tokens[2] : name;
    return effect;
}

void TFakeHost::StartUp(bool music, float startTime, float speed, float end)
{
    expectedEnd = end;
    startedMusic = music;
    startedAt = startTime;
    startedSpeed = speed;
}
