/*
 * Keeps one process-wide flag; asking does not reset it, clear() does.
 */
#include "core/QuitRequest.hpp"

namespace {

bool pending = false;

}  // namespace

void QuitRequest::raise()
{
    pending = true;
}

bool QuitRequest::raised()
{
    return pending;
}

void QuitRequest::clear()
{
    pending = false;
}
