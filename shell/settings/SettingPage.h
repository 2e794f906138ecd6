// The pages of the settings window, in the order of its navigation list.
#pragma once

enum class SettingPage { General, ContextMenu, Feedback };
