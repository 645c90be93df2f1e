#pragma once

// Base of the arguments that events hand to their handlers.
class SbEventArg
{
public:
  SbEventArg() = default;
  virtual ~SbEventArg() = default;
};
