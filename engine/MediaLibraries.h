// The media libraries and the sound output are loaded when the engines first need them, not when
// the program starts: their own dependencies are many, and a program that only shows its window
// converts and plays nothing yet.
// The engines call them through this table. Every library header the engines use is included here
// first; from here on each library function's name stands for its entry in the table.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/avutil.h>
#include <libavutil/buffer.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <SDL2/SDL.h>

#include <string>
#include <vector>

// X(library, function) for every library function the engines call.
#define VC_MEDIA_FUNCTIONS(X) \
  X(avutil, av_audio_fifo_alloc) \
  X(avutil, av_audio_fifo_free) \
  X(avutil, av_audio_fifo_read) \
  X(avutil, av_audio_fifo_size) \
  X(avutil, av_audio_fifo_write) \
  X(avutil, av_buffer_create) \
  X(avutil, av_buffer_pool_get) \
  X(avutil, av_buffer_pool_init2) \
  X(avutil, av_buffer_pool_uninit) \
  X(avutil, av_channel_layout_copy) \
  X(avutil, av_channel_layout_default) \
  X(avutil, av_channel_layout_describe) \
  X(avutil, av_channel_layout_uninit) \
  X(avutil, av_d2q) \
  X(avutil, av_dict_free) \
  X(avutil, av_dict_set) \
  X(avutil, av_display_rotation_get) \
  X(avutil, av_find_nearest_q_idx) \
  X(avutil, av_frame_alloc) \
  X(avutil, av_frame_clone) \
  X(avutil, av_frame_free) \
  X(avutil, av_frame_get_buffer) \
  X(avutil, av_frame_move_ref) \
  X(avutil, av_frame_unref) \
  X(avutil, av_free) \
  X(avutil, av_freep) \
  X(avutil, av_get_media_type_string) \
  X(avutil, av_get_pix_fmt_name) \
  X(avutil, av_get_sample_fmt_name) \
  X(avutil, av_image_fill_linesizes) \
  X(avutil, av_image_fill_plane_sizes) \
  X(avutil, av_image_get_buffer_size) \
  X(avutil, av_log_format_line2) \
  X(avutil, av_log_set_callback) \
  X(avutil, av_log_set_level) \
  X(avutil, av_malloc) \
  X(avutil, av_opt_set_int) \
  X(avutil, av_pix_fmt_desc_get) \
  X(avutil, av_reduce) \
  X(avutil, av_rescale_q) \
  X(avutil, av_rescale_q_rnd) \
  X(avutil, av_samples_set_silence) \
  X(avutil, av_strdup) \
  X(avutil, av_strerror) \
  X(avutil, av_version_info) \
  X(swresample, swr_alloc_set_opts2) \
  X(swresample, swr_convert) \
  X(swresample, swr_free) \
  X(swresample, swr_get_out_samples) \
  X(swresample, swr_init) \
  X(swscale, sws_getCachedContext) \
  X(swscale, sws_scale) \
  X(avcodec, av_packet_alloc) \
  X(avcodec, av_packet_free) \
  X(avcodec, av_packet_get_side_data) \
  X(avcodec, av_packet_move_ref) \
  X(avcodec, av_packet_rescale_ts) \
  X(avcodec, av_packet_unref) \
  X(avcodec, avcodec_align_dimensions2) \
  X(avcodec, avcodec_alloc_context3) \
  X(avcodec, avcodec_default_get_buffer2) \
  X(avcodec, avcodec_find_decoder) \
  X(avcodec, avcodec_find_encoder_by_name) \
  X(avcodec, avcodec_flush_buffers) \
  X(avcodec, avcodec_free_context) \
  X(avcodec, avcodec_get_name) \
  X(avcodec, avcodec_open2) \
  X(avcodec, avcodec_parameters_alloc) \
  X(avcodec, avcodec_parameters_copy) \
  X(avcodec, avcodec_parameters_free) \
  X(avcodec, avcodec_parameters_from_context) \
  X(avcodec, avcodec_parameters_to_context) \
  X(avcodec, avcodec_receive_frame) \
  X(avcodec, avcodec_receive_packet) \
  X(avcodec, avcodec_send_frame) \
  X(avcodec, avcodec_send_packet) \
  X(avformat, av_find_best_stream) \
  X(avformat, av_guess_format) \
  X(avformat, av_guess_sample_aspect_ratio) \
  X(avformat, av_index_search_timestamp) \
  X(avformat, av_interleaved_write_frame) \
  X(avformat, av_read_frame) \
  X(avformat, av_stream_get_side_data) \
  X(avformat, av_write_trailer) \
  X(avformat, avformat_alloc_context) \
  X(avformat, avformat_alloc_output_context2) \
  X(avformat, avformat_close_input) \
  X(avformat, avformat_find_stream_info) \
  X(avformat, avformat_free_context) \
  X(avformat, avformat_index_get_entries_count) \
  X(avformat, avformat_index_get_entry) \
  X(avformat, avformat_new_stream) \
  X(avformat, avformat_open_input) \
  X(avformat, avformat_seek_file) \
  X(avformat, avformat_write_header) \
  X(avformat, avio_alloc_context) \
  X(avformat, avio_closep) \
  X(avformat, avio_context_free) \
  X(avformat, avio_feof) \
  X(avformat, avio_open2) \
  X(avformat, avio_seek) \
  X(avformat, avio_size) \
  X(avfilter, av_buffersink_get_frame) \
  X(avfilter, av_buffersink_get_time_base) \
  X(avfilter, av_buffersrc_add_frame_flags) \
  X(avfilter, av_buffersrc_close) \
  X(avfilter, avfilter_get_by_name) \
  X(avfilter, avfilter_graph_alloc) \
  X(avfilter, avfilter_graph_config) \
  X(avfilter, avfilter_graph_create_filter) \
  X(avfilter, avfilter_graph_free) \
  X(avfilter, avfilter_graph_parse_ptr) \
  X(avfilter, avfilter_inout_alloc) \
  X(avfilter, avfilter_inout_free) \
  X(avfilter, avfilter_link) \
  X(SDL2, SDL_ClearQueuedAudio) \
  X(SDL2, SDL_GetCurrentAudioDriver) \
  X(SDL2, SDL_GetError) \
  X(SDL2, SDL_InitSubSystem) \
  X(SDL2, SDL_OpenAudioDevice) \
  X(SDL2, SDL_PauseAudioDevice) \
  X(SDL2, SDL_QueueAudio) \
  X(SDL2, SDL_SetHint) \
  X(SDL2, SDL_TLSCleanup)

namespace engine::media {

struct TFunctions {
// The field takes its type from the library's own header, so av_free becomes void
// (*av_free)(void*) = nullptr. The leading :: names the global function, not the field being
// declared, and decltype evaluates nothing, so no link-time reference to the library arises. A
// variadic function such as av_log cannot be listed: Failing matches fixed argument lists only.
// The library argument is not used here, nor when the functions are looked up.
#define VC_MEDIA_FIELD(library, name) decltype(&::name) name = nullptr;
  // This must stand before the defines below, which would otherwise replace the field names as
  // well. A new function needs both a line in the list and a define: without the define, calls
  // refer to the library's symbol directly and pass by the table; without the list line, the
  // define names a field that does not exist.
  VC_MEDIA_FUNCTIONS(VC_MEDIA_FIELD)
#undef VC_MEDIA_FIELD
};

// The table, the libraries loaded on the first call. When one cannot be loaded, the log says why
// and every entry answers as a failed call does: an error code, a null pointer, nothing done.
const TFunctions& Functions();
// The table when the libraries are loaded already, else null; loads nothing.
const TFunctions* LoadedFunctions();
// Loads the libraries; false when one of them or one of its functions is missing.
bool Loaded();

namespace detail {
// The files loaded, in order; a test puts others in their place before the first load.
std::vector<std::string>& LibraryFiles();
}  // namespace detail

}  // namespace engine::media

#ifndef VC_MEDIA_TABLE_ONLY
// Each define replaces the bare name wherever it appears later, so av_audio_fifo_free(f) becomes
// (::engine::media::Functions().av_audio_fifo_free)(f). The name after the dot stays as it is,
// because a macro is not expanded again within its own replacement. The first such call in the
// process loads the libraries; later ones cost an atomic load and an indirect call.
#define av_audio_fifo_alloc (::engine::media::Functions().av_audio_fifo_alloc)
#define av_audio_fifo_free (::engine::media::Functions().av_audio_fifo_free)
#define av_audio_fifo_read (::engine::media::Functions().av_audio_fifo_read)
#define av_audio_fifo_size (::engine::media::Functions().av_audio_fifo_size)
#define av_audio_fifo_write (::engine::media::Functions().av_audio_fifo_write)
#define av_buffer_create (::engine::media::Functions().av_buffer_create)
#define av_buffer_pool_get (::engine::media::Functions().av_buffer_pool_get)
#define av_buffer_pool_init2 (::engine::media::Functions().av_buffer_pool_init2)
#define av_buffer_pool_uninit (::engine::media::Functions().av_buffer_pool_uninit)
#define av_channel_layout_copy (::engine::media::Functions().av_channel_layout_copy)
#define av_channel_layout_default (::engine::media::Functions().av_channel_layout_default)
#define av_channel_layout_describe (::engine::media::Functions().av_channel_layout_describe)
#define av_channel_layout_uninit (::engine::media::Functions().av_channel_layout_uninit)
#define av_d2q (::engine::media::Functions().av_d2q)
#define av_dict_free (::engine::media::Functions().av_dict_free)
#define av_dict_set (::engine::media::Functions().av_dict_set)
#define av_display_rotation_get (::engine::media::Functions().av_display_rotation_get)
#define av_find_nearest_q_idx (::engine::media::Functions().av_find_nearest_q_idx)
#define av_frame_alloc (::engine::media::Functions().av_frame_alloc)
#define av_frame_clone (::engine::media::Functions().av_frame_clone)
// The name now stands for a pointer kept in the table, not for a function. Calling it or copying
// its value works as before, but &av_frame_free gives the address of the table's field, which is a
// different type from the function pointer a deleter expects.
#define av_frame_free (::engine::media::Functions().av_frame_free)
#define av_frame_get_buffer (::engine::media::Functions().av_frame_get_buffer)
#define av_frame_move_ref (::engine::media::Functions().av_frame_move_ref)
#define av_frame_unref (::engine::media::Functions().av_frame_unref)
#define av_free (::engine::media::Functions().av_free)
#define av_freep (::engine::media::Functions().av_freep)
#define av_get_media_type_string (::engine::media::Functions().av_get_media_type_string)
#define av_get_pix_fmt_name (::engine::media::Functions().av_get_pix_fmt_name)
#define av_get_sample_fmt_name (::engine::media::Functions().av_get_sample_fmt_name)
#define av_image_fill_linesizes (::engine::media::Functions().av_image_fill_linesizes)
#define av_image_fill_plane_sizes (::engine::media::Functions().av_image_fill_plane_sizes)
#define av_image_get_buffer_size (::engine::media::Functions().av_image_get_buffer_size)
// This can be in the table because it takes a va_list, which is an ordinary parameter, where
// av_log itself takes variable arguments.
#define av_log_format_line2 (::engine::media::Functions().av_log_format_line2)
#define av_log_set_callback (::engine::media::Functions().av_log_set_callback)
#define av_log_set_level (::engine::media::Functions().av_log_set_level)
#define av_malloc (::engine::media::Functions().av_malloc)
#define av_opt_set_int (::engine::media::Functions().av_opt_set_int)
#define av_pix_fmt_desc_get (::engine::media::Functions().av_pix_fmt_desc_get)
#define av_reduce (::engine::media::Functions().av_reduce)
#define av_rescale_q (::engine::media::Functions().av_rescale_q)
#define av_rescale_q_rnd (::engine::media::Functions().av_rescale_q_rnd)
#define av_samples_set_silence (::engine::media::Functions().av_samples_set_silence)
#define av_strdup (::engine::media::Functions().av_strdup)
#define av_strerror (::engine::media::Functions().av_strerror)
#define av_version_info (::engine::media::Functions().av_version_info)
#define swr_alloc_set_opts2 (::engine::media::Functions().swr_alloc_set_opts2)
#define swr_convert (::engine::media::Functions().swr_convert)
#define swr_free (::engine::media::Functions().swr_free)
#define swr_get_out_samples (::engine::media::Functions().swr_get_out_samples)
#define swr_init (::engine::media::Functions().swr_init)
#define sws_getCachedContext (::engine::media::Functions().sws_getCachedContext)
#define sws_scale (::engine::media::Functions().sws_scale)
#define av_packet_alloc (::engine::media::Functions().av_packet_alloc)
#define av_packet_free (::engine::media::Functions().av_packet_free)
#define av_packet_get_side_data (::engine::media::Functions().av_packet_get_side_data)
#define av_packet_move_ref (::engine::media::Functions().av_packet_move_ref)
#define av_packet_rescale_ts (::engine::media::Functions().av_packet_rescale_ts)
#define av_packet_unref (::engine::media::Functions().av_packet_unref)
#define avcodec_align_dimensions2 (::engine::media::Functions().avcodec_align_dimensions2)
#define avcodec_alloc_context3 (::engine::media::Functions().avcodec_alloc_context3)
#define avcodec_default_get_buffer2 (::engine::media::Functions().avcodec_default_get_buffer2)
// Null means both that no decoder exists and that the libraries are absent; Loaded() tells the two
// apart.
#define avcodec_find_decoder (::engine::media::Functions().avcodec_find_decoder)
#define avcodec_find_encoder_by_name (::engine::media::Functions().avcodec_find_encoder_by_name)
#define avcodec_flush_buffers (::engine::media::Functions().avcodec_flush_buffers)
#define avcodec_free_context (::engine::media::Functions().avcodec_free_context)
#define avcodec_get_name (::engine::media::Functions().avcodec_get_name)
#define avcodec_open2 (::engine::media::Functions().avcodec_open2)
#define avcodec_parameters_alloc (::engine::media::Functions().avcodec_parameters_alloc)
#define avcodec_parameters_copy (::engine::media::Functions().avcodec_parameters_copy)
#define avcodec_parameters_free (::engine::media::Functions().avcodec_parameters_free)
#define avcodec_parameters_from_context (::engine::media::Functions().avcodec_parameters_from_context)
#define avcodec_parameters_to_context (::engine::media::Functions().avcodec_parameters_to_context)
#define avcodec_receive_frame (::engine::media::Functions().avcodec_receive_frame)
#define avcodec_receive_packet (::engine::media::Functions().avcodec_receive_packet)
#define avcodec_send_frame (::engine::media::Functions().avcodec_send_frame)
#define avcodec_send_packet (::engine::media::Functions().avcodec_send_packet)
// A negative answer also means that there is no such stream, which fits MediaInput's stream
// indexes, where anything below 0 is none.
#define av_find_best_stream (::engine::media::Functions().av_find_best_stream)
#define av_guess_format (::engine::media::Functions().av_guess_format)
#define av_guess_sample_aspect_ratio (::engine::media::Functions().av_guess_sample_aspect_ratio)
#define av_index_search_timestamp (::engine::media::Functions().av_index_search_timestamp)
#define av_interleaved_write_frame (::engine::media::Functions().av_interleaved_write_frame)
#define av_read_frame (::engine::media::Functions().av_read_frame)
#define av_stream_get_side_data (::engine::media::Functions().av_stream_get_side_data)
#define av_write_trailer (::engine::media::Functions().av_write_trailer)
#define avformat_alloc_context (::engine::media::Functions().avformat_alloc_context)
#define avformat_alloc_output_context2 (::engine::media::Functions().avformat_alloc_output_context2)
#define avformat_close_input (::engine::media::Functions().avformat_close_input)
#define avformat_find_stream_info (::engine::media::Functions().avformat_find_stream_info)
#define avformat_free_context (::engine::media::Functions().avformat_free_context)
// An error code here is negative, so a loop counting from 0 up to it does not run at all.
#define avformat_index_get_entries_count (::engine::media::Functions().avformat_index_get_entries_count)
#define avformat_index_get_entry (::engine::media::Functions().avformat_index_get_entry)
#define avformat_new_stream (::engine::media::Functions().avformat_new_stream)
#define avformat_open_input (::engine::media::Functions().avformat_open_input)
#define avformat_seek_file (::engine::media::Functions().avformat_seek_file)
#define avformat_write_header (::engine::media::Functions().avformat_write_header)
#define avio_alloc_context (::engine::media::Functions().avio_alloc_context)
#define avio_closep (::engine::media::Functions().avio_closep)
#define avio_context_free (::engine::media::Functions().avio_context_free)
#define avio_feof (::engine::media::Functions().avio_feof)
#define avio_open2 (::engine::media::Functions().avio_open2)
// avio_tell below also ends up here, as a seek by 0 from the current position, so a negative
// answer from it is an error and not a position.
#define avio_seek (::engine::media::Functions().avio_seek)
#define avio_size (::engine::media::Functions().avio_size)
#define av_buffersink_get_frame (::engine::media::Functions().av_buffersink_get_frame)
#define av_buffersink_get_time_base (::engine::media::Functions().av_buffersink_get_time_base)
#define av_buffersrc_add_frame_flags (::engine::media::Functions().av_buffersrc_add_frame_flags)
#define av_buffersrc_close (::engine::media::Functions().av_buffersrc_close)
#define avfilter_get_by_name (::engine::media::Functions().avfilter_get_by_name)
#define avfilter_graph_alloc (::engine::media::Functions().avfilter_graph_alloc)
#define avfilter_graph_config (::engine::media::Functions().avfilter_graph_config)
#define avfilter_graph_create_filter (::engine::media::Functions().avfilter_graph_create_filter)
#define avfilter_graph_free (::engine::media::Functions().avfilter_graph_free)
#define avfilter_graph_parse_ptr (::engine::media::Functions().avfilter_graph_parse_ptr)
#define avfilter_inout_alloc (::engine::media::Functions().avfilter_inout_alloc)
#define avfilter_inout_free (::engine::media::Functions().avfilter_inout_free)
#define avfilter_link (::engine::media::Functions().avfilter_link)
#define SDL_ClearQueuedAudio (::engine::media::Functions().SDL_ClearQueuedAudio)
#define SDL_GetCurrentAudioDriver (::engine::media::Functions().SDL_GetCurrentAudioDriver)
#define SDL_GetError (::engine::media::Functions().SDL_GetError)
#define SDL_InitSubSystem (::engine::media::Functions().SDL_InitSubSystem)
#define SDL_OpenAudioDevice (::engine::media::Functions().SDL_OpenAudioDevice)
#define SDL_PauseAudioDevice (::engine::media::Functions().SDL_PauseAudioDevice)
#define SDL_QueueAudio (::engine::media::Functions().SDL_QueueAudio)
#define SDL_SetHint (::engine::media::Functions().SDL_SetHint)
// Even a clean-up called through this name loads every library if nothing has loaded them yet.
// LoadedFunctions() tells beforehand whether there is anything to clean up, without loading. Its
// fields cannot be named where these defines are in force, since the name after the arrow would be
// replaced too; that takes a file built with VC_MEDIA_TABLE_ONLY.
#define SDL_TLSCleanup (::engine::media::Functions().SDL_TLSCleanup)
// The libraries' own inline helper would call the function itself, not the table's entry.
#define avio_tell(s) avio_seek((s), 0, SEEK_CUR)
#endif
