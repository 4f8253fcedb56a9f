// Allowed: the commands floor uses the subsystems below it.
#pragma once

#include "gfx/surface.h"
#include "script/arguments.h"
#include "text/choices.h"
