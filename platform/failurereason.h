#pragma once
// What the player is told of a failure that a handler caught without knowing
// it: the text a standard exception carries, else a plain reason, since
// anything else thrown (a number, a library's own type) carries none.
#include <QString>

#include <exception>

// Called inside a catch block: the failure being handled.
QString CaughtFailureReason(std::exception_ptr Failure = std::current_exception());
