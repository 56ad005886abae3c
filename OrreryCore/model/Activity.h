#pragma once
// What the application runs: nothing, a backup (photos or files), or a check. The model
// derives it; the windows' rules decide by it.
namespace orrery {

enum class Activity { idle, backup, check };

}  // namespace orrery
