#!/usr/bin/python3
# The slide-show bridge: runs one office process of its own (soffice with a
# private profile) and drives Impress through UNO for the program, which
# speaks to it over stdin/stdout, one JSON object per line:
#   request  {"op": NAME, ...arguments}
#   answer   {"ok": true, ...results} or {"ok": false, "error": TEXT}
# Exactly one answer per request, in order. End of input (the program ended
# or closed the pipe) ends the office process too: no office of ours outlives
# the program. The program bounds every request by a time-out of its own and
# kills this bridge and its office process group when one runs out.

import json
import math
import os
import signal
import subprocess
import sys
import time

import uno
import unohelper
from com.sun.star.beans import PropertyValue
from com.sun.star.task import XInteractionHandler

NEVER_EXECUTE = 0  # com.sun.star.document.MacroExecMode.NEVER_EXECUTE
POS_SIZE = 15  # com.sun.star.awt.PosSize.POSSIZE
POS = 3  # com.sun.star.awt.PosSize.POS
CONNECT_WAIT_S = 50
QUIT_WAIT_S = 5
MAX_REQUEST_BYTES = 64 * 1024
# Where the office opens a presentation's window before the show places it: its own choice is the
# whole screen, over the public screen until "run". One pixel in the corner instead.
PRESENTATION_FACTORY = ("/org.openoffice.Setup/Office/Factories/"
                        "org.openoffice.Setup:Factory['com.sun.star.presentation.PresentationDocument']")
FIRST_WINDOW = "0,0,1,1;1;0,0,0,0;"  # x,y,width,height;normal;
# The office draws its pictures itself (Skia on the processor) and hands the X server finished ones:
# drawn by the X server (its own way), they keep that one server, which every window on the screen
# shares, busy for most of a second at a show's start, and the running string's frames wait.
OFFICE_RENDERING = {"SAL_ENABLESKIA": "1", "SAL_SKIA": "raster"}

# The new profile shows no first-start tips and runs no document macros.
PROFILE_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
"""


class Failure(Exception):
    pass


class Unattended(unohelper.Base, XInteractionHandler):
    """Answers every question the office would put to a person with abort
    (or no), so no dialog ever opens on the public screen: a notice that
    macros are off, a password, a repair offer, a filter's options. The
    office calls it on a thread of its own; the bridge reads what was asked."""

    ANSWERS = ("com.sun.star.task.XInteractionAbort", "com.sun.star.task.XInteractionDisapprove")

    def __init__(self):
        self.asked = []

    def take(self):
        asked, self.asked = self.asked, []
        return asked

    def handle(self, request):
        question = request.getRequest()
        name = getattr(question, "typeName", None) or type(question).__name__
        self.asked.append(name.rsplit(".", 1)[-1])
        continuations = request.getContinuations()
        for answer in self.ANSWERS:
            wanted = uno.getTypeByName(answer)
            for continuation in continuations:
                if continuation.queryInterface(wanted) is not None:
                    continuation.select()
                    return


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


class Bridge:
    def __init__(self):
        self.office = None  # the soffice process, leader of its own process group
        self.desktop = None
        self.document = None
        self.pipe = None
        self.context = None
        self.unattended = Unattended()

    # --- office process ---------------------------------------------------

    def op_spawn(self, request):
        """Starts the office; answers its process id before anything can hang."""
        if self.office is not None:
            return {"pid": self.office.pid}
        program = request["program"]
        profile = request["profile"]
        os.makedirs(os.path.join(profile, "user"), mode=0o700, exist_ok=True)
        settings = os.path.join(profile, "user", "registrymodifications.xcu")
        if not os.path.exists(settings):
            with open(settings, "w", encoding="utf-8") as f:
                f.write(PROFILE_SETTINGS)
        self.pipe = "kadrel-slides-%d" % os.getpid()
        try:
            self.office = subprocess.Popen(
                [program, "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                 "--nologo", "--norestore", "--nodefault", "--nolockcheck",
                 "--accept=pipe,name=%s;urp;" % self.pipe],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, start_new_session=True,
                env=dict(os.environ, **OFFICE_RENDERING))
        except OSError as e:
            raise Failure("cannot start %s: %s" % (program, e.strerror))
        return {"pid": self.office.pid}

    def op_connect(self, request):
        if self.office is None:
            raise Failure("the office is not started")
        if self.desktop is not None:
            return {}
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + float(request.get("seconds", CONNECT_WAIT_S))
        while True:
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except Exception:
                if self.office.poll() is not None:
                    code = self.office.returncode
                    self.end_office()
                    raise Failure("the office ended with code %d before it answered" % code)
                if time.monotonic() > deadline:
                    self.end_office()
                    raise Failure("the office did not answer")
                time.sleep(0.2)
        self.context = context
        self.desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        return {}

    def end_office(self, quit_wait_s=QUIT_WAIT_S):
        self.close_document()
        if self.office is None:
            return
        try:
            if self.desktop is not None:
                self.desktop.terminate()
        except Exception:
            pass  # the connection goes down with the office; the wait below decides
        self.desktop = None
        try:
            self.office.wait(quit_wait_s)
        except subprocess.TimeoutExpired:
            pass
        try:
            os.killpg(self.office.pid, signal.SIGKILL)
        except OSError:
            pass
        self.office.wait()
        self.office = None

    # --- document ---------------------------------------------------------

    def need_document(self):
        if self.document is None:
            raise Failure("no presentation is open")
        return self.document

    def close_document(self):
        document, self.document = self.document, None
        if document is None:
            return
        try:
            presentation = document.getPresentation()
            if presentation.isRunning():
                presentation.end()
        except Exception:
            pass
        try:
            document.close(True)
        except Exception:
            pass

    def op_load(self, request):
        if self.desktop is None:
            raise Failure("the office is not started")
        path = request["path"]
        if not os.path.isfile(path):
            raise Failure("no such file")
        self.close_document()
        folder, name = os.path.split(os.path.abspath(path))
        # A lock left by an office that ended without closing the file would
        # stop the load at a question nobody answers.
        lock = os.path.join(folder, ".~lock." + name + "#")
        if os.path.lexists(lock):
            os.remove(lock)
        url = uno.systemPathToFileUrl(os.path.abspath(path))
        # Only a presentation filter may load it: another one (plain text,
        # say) could stop at an options dialog that nobody answers.
        presentation_filter = self.presentation_filter(url)
        self.open_windows_small()
        try:
            document = self.desktop.loadComponentFromURL(url, "_blank", 0, (
                prop("MacroExecutionMode", NEVER_EXECUTE), prop("InteractionHandler", self.unattended),
                prop("ReadOnly", False), prop("FilterName", presentation_filter)))
        except Exception as e:
            raise Failure(self.declined_text() or "the office cannot open it (%s)" % type(e).__name__)
        if document is None or not hasattr(document, "getPresentation"):
            if document is not None:
                document.close(True)
            raise Failure(self.declined_text() or "not a presentation")
        self.document = document
        timings = []
        pages = document.getDrawPages()
        for i in range(pages.getCount()):
            page = pages.getByIndex(i)
            # A slide that waits for a click has no advance time of its own.
            automatic = page.getPropertyValue("Change") != 0
            seconds = float(page.getPropertyValue("HighResDuration")) if automatic else 0.0
            timings.append(seconds if math.isfinite(seconds) and seconds > 0 else 0.0)
        return {"timings": timings}

    def open_windows_small(self):
        """Set before every load: the office keeps the last show's window as the next one's start."""
        try:
            provider = self.context.ServiceManager.createInstanceWithContext(
                "com.sun.star.configuration.ConfigurationProvider", self.context)
            access = provider.createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                                          (prop("nodepath", PRESENTATION_FACTORY),))
            access.setPropertyValue("ooSetupFactoryWindowAttributes", FIRST_WINDOW)
            access.commitChanges()
        except Exception as e:
            # The show still runs; its window only opens at the office's own size first.
            sys.stderr.write("impress_bridge: the first window's size is not set (%s)\n" % type(e).__name__)

    def declined_text(self):
        asked = self.unattended.take()
        return "the office asked for an answer (%s) and was refused" % ", ".join(asked) if asked else ""

    def presentation_filter(self, url):
        manager = self.context.ServiceManager
        detection = manager.createInstanceWithContext("com.sun.star.document.TypeDetection", self.context)
        type_name, descriptor = detection.queryTypeByDescriptor((prop("URL", url),), True)
        if not type_name:
            raise Failure("not a presentation")
        chosen = [p.Value for p in descriptor if p.Name == "FilterName"]
        if not chosen:
            chosen = [p.Value for p in detection.getByName(type_name) if p.Name == "PreferredFilter"]
        if not chosen or not chosen[0]:
            raise Failure("not a presentation")
        filters = manager.createInstanceWithContext("com.sun.star.document.FilterFactory", self.context)
        service = [p.Value for p in filters.getByName(chosen[0]) if p.Name == "DocumentService"]
        if service != ["com.sun.star.presentation.PresentationDocument"]:
            raise Failure("not a presentation")
        return chosen[0]

    def window(self):
        return self.need_document().getCurrentController().getFrame().getContainerWindow()

    def op_run(self, request):
        document = self.need_document()
        presentation = document.getPresentation()
        frame = document.getCurrentController().getFrame()
        # The show fills the document's window: no menus, bars or rulers around it.
        frame.LayoutManager.setVisible(False)
        window = frame.getContainerWindow()
        full_screen = bool(request.get("fullScreen", False))
        if not full_screen:
            window.setPosSize(int(request["left"]), int(request["top"]),
                              int(request["width"]), int(request["height"]), POS_SIZE)
        window.setVisible(True)
        controller = presentation.getController() if presentation.isRunning() else None
        if controller is not None:
            # Ending a show and starting it again stalls the office for a
            # minute; the running one goes back to its first slide instead.
            controller.gotoFirstSlide()
            return {}
        presentation.IsEndless = False
        presentation.IsShowAll = True
        presentation.AllowAnimations = True
        presentation.IsAutomatic = False  # each slide advances by its own timing
        presentation.IsAlwaysOnTop = True
        presentation.IsFullScreen = full_screen
        if full_screen:
            presentation.Display = int(request.get("display", 0))
        presentation.start()
        return {}

    def op_hold(self, request):
        window = self.window()
        size = window.getPosSize()
        window.setPosSize(size.X, -size.Height - int(request.get("margin", 200)), 0, 0, POS)
        # A window manager keeps part of a window it manages on the screen: hidden as well, the
        # show goes on out of sight; the next run shows the window again.
        window.setVisible(False)
        return {}

    def op_close(self, request):
        self.end_office()
        return {}

    def op_geometry(self, request):
        size = self.window().getPosSize()
        return {"left": size.X, "top": size.Y, "width": size.Width, "height": size.Height,
                "running": bool(self.need_document().getPresentation().isRunning())}

    # --- loop -------------------------------------------------------------

    def serve(self):
        for line in sys.stdin.buffer:
            if len(line) > MAX_REQUEST_BYTES:
                answer = {"ok": False, "error": "request too long"}
            else:
                answer = self.answer(line)
            quit = answer.pop("quit", False)
            sys.stdout.write(json.dumps(answer) + "\n")
            sys.stdout.flush()
            if quit:
                break
        self.end_office()

    def answer(self, line):
        try:
            request = json.loads(line)
            op = request.get("op")
            if op == "quit":
                self.end_office()
                return {"ok": True, "quit": True}
            handler = getattr(self, "op_" + str(op), None)
            if handler is None:
                raise Failure("unknown request %r" % op)
            if op != "spawn" and self.office is not None and self.office.poll() is not None:
                return self.office_ended()
            result = handler(request)
            result["ok"] = True
            # Questions the office put on its own (a document event, say) and was refused.
            declined = self.unattended.take()
            if declined:
                result["declined"] = declined
            return result
        except Failure as e:
            return self.office_ended() if self.office_lost() else {"ok": False, "error": str(e)}
        except Exception as e:
            if self.office_lost():
                return self.office_ended()
            return {"ok": False, "error": "%s: %s" % (type(e).__name__, e)}

    def office_lost(self):
        """True when a request failed because our office is gone or no longer speaks to us."""
        if self.office is None or self.desktop is None:
            return False
        if self.office.poll() is not None:
            return True
        try:
            self.desktop.getFrames()
            return False
        except Exception:
            return True

    def office_ended(self):
        # The office died under us (a crash, a kill, a broken connection):
        # whatever is left of it goes, this bridge ends too, and the program's
        # next request starts a fresh pair.
        self.document = None
        self.desktop = None
        self.end_office(quit_wait_s=0)
        return {"ok": False, "error": "the office has ended", "officeEnded": True, "quit": True}


def main():
    bridge = Bridge()

    def ended(signum, frame):
        bridge.end_office()
        sys.exit(0)

    signal.signal(signal.SIGTERM, ended)
    try:
        bridge.serve()
    finally:
        bridge.end_office()


if __name__ == "__main__":
    main()
