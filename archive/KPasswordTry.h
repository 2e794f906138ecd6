// Which password question a job asks for an archive: the first, or one after the password given
// for it turned out wrong, which the person is told before typing again.
#pragma once

enum class KPasswordTry {
    First,
    AfterWrong,
};
