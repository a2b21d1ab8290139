#include "scoring/evenrounding.h"

#include "common/decimals.h"
#include "platform/connection.h"

#include <sqlite3.h>

namespace vl {

namespace {

void roundHalfEvenSql(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const int decimals = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    sqlite3_result_double(context, RoundHalfEven(sqlite3_value_double(argv[0]), decimals));
}

} // namespace

void RegisterRoundHalfEvenFunction()
{
    sqlite3* h = db::handle();
    if (!h)
        raise(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    for (int argc : {1, 2}) {
        const int rc = sqlite3_create_function_v2(h, "RoundHalfEven", argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  nullptr, &roundHalfEvenSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(err::DatabaseFailure, QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

} // namespace vl
