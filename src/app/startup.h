// The two start-up steps of the interpreter: settings and scenario before the window exists,
// then the surfaces and the jump to "start" once it does.
#pragma once

namespace tsumugi {

class Engine;

bool LoadSettingsAndScenario(Engine& e);
bool StartScenario(Engine& e);

}  // namespace tsumugi
