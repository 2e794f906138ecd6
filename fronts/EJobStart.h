// Whether a front took a request and made its job, or turned it down before any work (no
// destination, no archive).
#pragma once

enum class EJobStart { Started, Refused };
