// Misplaced on purpose: a library header above the platform layer.
#pragma once

#include <SDL.h>

#include "gfx/surface.h"
