// Misplaced on purpose: a library floor reaching up to the engine.
#pragma once

#include "commands/engine.h"
#include "gfx/surface.h"
