/* Waits for a top-level window with the given title to be mapped and then for its first drawing, and prints
 * the milliseconds from the given start time (CLOCK_REALTIME nanoseconds) to each: "mapped M painted P".
 * The program's first drawing is the first damage after the one the server reports for the mapping.
 * It listens to the X server's events, so it costs the measured program nothing while it waits.
 *   window_timer TITLE START_NS [TIMEOUT_S]
 */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

static long long now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int has_title(xcb_connection_t *c, xcb_window_t window, const char *title)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), NULL);
    int match = 0;
    if (reply) {
        int length = xcb_get_property_value_length(reply);
        match = length == (int)strlen(title) && memcmp(xcb_get_property_value(reply), title, length) == 0;
        free(reply);
    }
    return match;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s TITLE START_NS [TIMEOUT_S]\n", argv[0]);
        return 2;
    }
    const char *title = argv[1];
    const long long start = atoll(argv[2]);
    const long long deadline = now_ns() + (argc > 3 ? atoll(argv[3]) : 30) * 1000000000LL;

    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));

    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    long long mapped = -1;
    int exposed = 0;
    struct pollfd fd = { xcb_get_file_descriptor(c), POLLIN, 0 };
    while (now_ns() < deadline) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                return 1;
            poll(&fd, 1, 100);
            continue;
        }
        const int type = event->response_type & 0x7f;
        if (mapped < 0 && type == XCB_MAP_NOTIFY) {
            xcb_window_t window = ((xcb_map_notify_event_t *)event)->window;
            if (has_title(c, window, title)) {
                mapped = now_ns();
                xcb_damage_create(c, xcb_generate_id(c), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(c);
            }
        } else if (mapped >= 0 && type == damage->first_event + XCB_DAMAGE_NOTIFY && !exposed) {
            // The server reports the newly exposed window itself as damaged when it maps it.
            exposed = 1;
            xcb_damage_subtract(c, ((xcb_damage_notify_event_t *)event)->damage, XCB_NONE, XCB_NONE);
            xcb_flush(c);
        } else if (exposed && type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            printf("mapped %lld painted %lld\n", (mapped - start) / 1000000, (now_ns() - start) / 1000000);
            free(event);
            return 0;
        }
        free(event);
    }
    fprintf(stderr, "timed out\n");
    return 1;
}
