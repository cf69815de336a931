#pragma once
// Asking the model for a 25 by 25 wilderness map for a wilderness that has none.
class TLocation;
class TModelFailure;

// Sends the request on the creative model and reads the reply, whatever it is,
// into the location (BuildMapFromJSON). True when the location now has a usable
// map. A failed request (EAiAgentError, EHttpError) and a reply that is not JSON
// (EJsonError) raise to the caller. Failure, when given, gets the model client's
// reason for a request that failed or was answered with an error.
bool GenerateDMMap(TLocation& ALocation, TModelFailure* Failure = nullptr);
