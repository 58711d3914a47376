// Wires the graph windows and the wall geometry view into the program: the
// program's main() calls InstallGraphWindowFactories() before the main
// window is built.
#pragma once

namespace kestra {

class TWindowHost;

/// Sets WindowFactories().install_graph_windows (every graph definition of
/// the host opens a TPlotForm) and WindowFactories().side_view (a
/// TDlgSideView on the host's model).
void InstallGraphWindowFactories();

/// What install_graph_windows does: gives every graph definition of the
/// host the factory of TPlotForm windows shown through the host.
void InstallGraphWindows(TWindowHost& host);

}  // namespace kestra
