#pragma once

// The text of the datalace::Error an operation throws, or "no error" when it throws none.

#include <datalace/Exception.h>

#include <string>

template <typename F>
std::string errorMessage(F&& operation)
{
    try
    {
        operation();
    }
    catch (const datalace::Error& e)
    {
        return e.what();
    }
    return "no error";
}
