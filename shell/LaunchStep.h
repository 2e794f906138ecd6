// The steps of a launch after the main window, in the order they run. The first five belong to
// the first launch of a user only.
#pragma once

enum class LaunchStep {
    InstallTime,
    ServerIdentifier,
    LaunchedBefore,
    FirstLaunchReport,
    DefaultAppOption,
    ActiveReport,
    GrantsReopened,
    DefaultAppOffered,
};
