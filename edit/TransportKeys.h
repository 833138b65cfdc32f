#pragma once
// Which transport command a key press means in edit mode. No SDL.
#include "edit/TTransport.h"
#include "platform/KeyPresses.h"

#include <optional>

// Space pauses; Left/Right a beat, with Shift a bar; Up/Down a pattern; Page
// Up/Down ten seconds; Home the start; [ ] \ the loop; - = the speed.
[[nodiscard]] std::optional<TTransportCommand> TransportCommandFor(const TKeyPress& press);
