// A job held behind a question that another job keeps open: it waits for the lock that every job
// of its kind shares, and is told when that wait begins and when it is over.
#pragma once

enum class KQuestionWait {
    Waiting,
    Over,
};
