#pragma once

namespace core {
class Program;
}

namespace cases {

class Keres;

// The hub's "Nyomtat": its current list, as it stands, on the printer the user chooses.
void printList(core::Program &program, Keres &hub);

} // namespace cases
