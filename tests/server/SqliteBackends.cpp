#include "TestDatabase.h"

std::vector<Backend> TestedBackends() {
    return {Backend::kSqlite};
}
