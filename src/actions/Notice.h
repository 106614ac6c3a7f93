#pragma once

#include <QString>
#include <utility>

namespace corvantis {

// One line of news for the footer, with the sort of news it is, so that a failure never wears the
// look of a success.
struct Notice {
    enum class Kind { info, success, failure };

    QString text;
    Kind kind = Kind::info;

    static Notice info(QString text) { return {std::move(text), Kind::info}; }
    static Notice success(QString text) { return {std::move(text), Kind::success}; }
    static Notice failure(QString text) { return {std::move(text), Kind::failure}; }

    friend bool operator==(const Notice&, const Notice&) = default;
};

}  // namespace corvantis
