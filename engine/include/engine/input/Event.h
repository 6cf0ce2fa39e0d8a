#pragma once

namespace engine {

// What accompanies a touch delivered to a delegate. It carries nothing today; delegates receive it
// so that their hooks keep the usual shape.
class Event {};

}  // namespace engine
