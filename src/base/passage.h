// SPDX-License-Identifier: MIT
// Which of the job's bytes reach the output when a range of sheets leaves
// the other sheets out. The sheet layer says, at every sheet's end, what
// becomes of the next sheet's bytes: sent, dropped, or held until its end
// tells whether its leaf joins the range. The byte paths stay as they are:
// whatever is put, straight into the buffer too, lands there, and the
// stream drops or sets aside what lies past passage_from whenever it makes
// room, and once more when the passage changes.
//
// Job-level bytes (the job header and end, and whatever a later sheet
// relies on, such as a downloaded font) are put with put_job_level: they
// are sent, in order, whatever becomes of the sheet they stand in.
#pragma once

#include <string_view>

#include "base/output_stream.h"

namespace kesto {

/// Every byte is sent, as in a job without a range.
void send_everything(OutputStream& out);
/// From here on the bytes put go as next says. What a drop before took is
/// gone; a hold not yet decided is dropped.
void set_passage(OutputStream& out, Passage next);
/// The held bytes are the job's after all: sent, and what follows too.
void keep_held(OutputStream& out);
/// The held bytes go nowhere after all, save the job-level ones among
/// them; what follows is dropped.
void drop_held(OutputStream& out);
/// Bytes of the job as a whole: sent whatever becomes of the sheet.
void put_job_level(OutputStream& out, std::string_view bytes);
/// For the stream when it needs room: drops, or for a hold sets aside, the
/// bytes past passage_from. A hold that grows past held_limit is kept.
void set_aside(OutputStream& out);

/// The most a held sheet may set aside; a larger one is kept, so that
/// memory stays flat.
inline constexpr std::size_t held_limit = 64 * piece_size;

}  // namespace kesto
