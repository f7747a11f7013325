// Table-driven tests whose rows carry their own name: the test listing shows that name for each row instead
// of a dump of its bytes. A test file brings the printer in with `using casenames::PrintTo;` in the namespace
// of its row types (the test framework finds a parameter's printer by argument-dependent lookup), and names
// its cases with RowName.
#pragma once

#include <ostream>
#include <string>

namespace casenames {

template <typename Row>
concept NamedRow = requires(const Row& row, std::ostream& out) {
    out << row.name;
};

// Preferred to the framework's byte dump, which takes any type without a constraint.
template <typename Row>
requires NamedRow<Row>
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// For INSTANTIATE_TEST_SUITE_P: each row's name is its case's name.
struct RowName {
    template <typename Info> std::string operator()(const Info& info) const {
        return std::string(info.param.name);
    }
};

} // namespace casenames
