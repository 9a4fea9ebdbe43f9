#pragma once
// Start-up of the workbench, in a fixed order, each step once: probe the numeric library,
// check the data-access components, show the splash, create and load the main window.

// The start-up sequence. True when the program lives on in the main window's event
// loop; false when it is to end (components missing, or a step failed before the main
// window was showing).
bool Main();

void ProbeNumericLibrary();
// False when the components are missing; the notice has then been shown and closed.
bool CheckDataAccessComponents();
// True when the installed data-access components are version 2.5 or later.
bool DataAccessComponentsPresent();
