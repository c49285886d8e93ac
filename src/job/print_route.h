// SPDX-License-Identifier: MIT
// How a job for the print spooler reaches the paper: as the PCL it is, for
// a queue whose printer reads PCL 5, or as a PDF of the same sheets, which
// the spooler prepares for a printer that does not.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "job/job.h"

namespace kesto {

enum class PrintRoute { pcl, pdf };

/// -f's value as a route (pcl or pdf in any case); nothing when it is
/// unset or names no route.
std::optional<PrintRoute> forced_route(const char* value);

/// The words lp gets after the title for a route: the queue (-d), and
/// "-o raw" for PCL; for PDF the sides, paper and paper source the PCL job
/// would select, each only where the queue (when asked) offers it, with a
/// note for each it does not.
std::vector<std::string> lp_options(PrintRoute route, const Settings& settings,
                                    const platform::SpoolerQueue* queue, std::vector<std::string>& notes);

/// Decides the route of the job the sink takes to the spooler (asking the
/// spooler unless -f forces it), tells the sink lp's words and, for PDF,
/// puts the PDF maker in front of it. Says why when the job cannot go;
/// nothing is then sent.
std::optional<std::string> route_spooler_job(Job& job, std::unique_ptr<platform::OutputSink>& sink);

}  // namespace kesto
